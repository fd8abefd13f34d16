#pragma once
// FORMIN.DAT: the form library, an indexed file of FormRecords keyed by the form name and
// compared byte by byte. Every change is durable when the call returns.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/file_names.h"
#include "core/file_status.h"
#include "library/form_record.h"
#include "library/typed_store.h"

namespace korvante {

struct FormStoreLayout {
    using Record = FormRecord;
    using Key = FormName;
    static constexpr std::size_t recordSize = FormRecord::size;
    static constexpr const char* defaultPath = file_names::formLibrary.data();
    // The names are listed without reading the forms' 3 KB records.
    static constexpr bool keyIndex = true;
    static std::string encode(const FormRecord& record) { return record.encode(); }
    static void decode(std::string_view bytes, FormRecord& record) {
        record = *FormRecord::decode(bytes);
    }
};

class FormStore : private TypedStore<FormStoreLayout> {
    using Base = TypedStore<FormStoreLayout>;

public:
    // Open for input and output. "35": no such file (nothing is created). "30"/"37"/"91":
    // the file exists but is not a library we can use (never modified); see lastFailure().
    using Base::open;
    // Open for input only, wherever the file can be read (see IndexedFile::openForReading);
    // every write is refused.
    using Base::openForReading;
    // Create an empty library (open for output, close). Fails without touching an existing
    // file of that name.
    using Base::create;

    using Base::close;
    using Base::isOpen;

    // Read the record with key record.name into record; "23" when there is none.
    FileStatus read(FormRecord& record) { return Base::read(record.name, record); }
    // Add the record under its name; "22" when the name is on file.
    using Base::write;
    // Replace the record of that name; "23" when there is none.
    using Base::rewrite;
    // Remove the record of that name; "23" when there is none.
    using Base::remove;
    // Position before the first name greater than after; "23" when there is none.
    FileStatus startAfter(const FormName& after) { return Base::startAfter(after.view()); }
    // Position before the first name of all; "23" when the library is empty.
    FileStatus startAtFirst() { return Base::startAfter({}); }
    // The next record in ascending byte order of names; "10" at the end.
    using Base::readNext;
    // Every name in ascending byte order in one read, without the records (see
    // IndexedFile::forEachKey: not for a caller that waits on the user in between).
    FileStatus forEachName(const std::function<bool(const FormName&)>& each) {
        return Base::forEachKey(each);
    }

    // A batch, as FieldStore's: the writes from beginBatch() on are stored together, all or
    // none, when commitBatch() returns "00"; rollbackBatch(), close() and a failed commit take
    // every one of them back. flushBatch() writes them to the log, still uncommitted.
    using Base::beginBatch;
    using Base::commitBatch;
    using Base::flushBatch;
    using Base::inBatch;
    using Base::rollbackBatch;

    // The file and what the last operation found; done after "00".
    using Base::lastFailure;
    // The file and why the operation that gave status failed.
    using Base::failure;
};

} // namespace korvante
