#pragma once
// FIELDIN.DAT: field definitions and generation parameters, an indexed file of 40-character
// records keyed by their first 12 characters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_attributes.h"
#include "core/file_names.h"
#include "core/file_status.h"
#include "core/generation_parameters.h"
#include "library/field_record.h"
#include "library/typed_store.h"

namespace korvante {

struct FieldStoreLayout {
    using Record = FieldRecordText;
    using Key = FieldKey;
    static constexpr std::size_t recordSize = FieldRecordText::size();
    static constexpr const char* defaultPath = file_names::fieldLibrary.data();
    static std::string_view encode(const FieldRecordText& record) { return record.view(); }
    static void decode(std::string_view bytes, FieldRecordText& record) { record.assign(bytes); }
};

// A field's attributes under its key in FIELDIN.DAT.
struct KeyedAttributes {
    FieldKey key;
    FieldAttributes attributes;
    friend bool operator==(const KeyedAttributes&, const KeyedAttributes&) = default;
};

// The prefix of the keys of a form's records, parameter and field records alike: its name
// and two spaces.
std::string formKeyPrefix(const FormName& form);

class FieldStore : private TypedStore<FieldStoreLayout> {
    using Base = TypedStore<FieldStoreLayout>;

public:
    // Open for input and output, creating the file when it is missing (no message).
    FileStatus open(const std::string& path = FieldStoreLayout::defaultPath);
    // Open an existing file for input and output; "35" when there is none (nothing is
    // created).
    FileStatus openExisting(const std::string& path = FieldStoreLayout::defaultPath) {
        return Base::open(path);
    }
    // Open an existing file for input only, wherever it can be read (see
    // IndexedFile::openForReading); every write is refused.
    using Base::close;
    using Base::isOpen;
    using Base::openForReading;

    // read(key, record): the record with that key (all 40 characters); "23" when not found.
    using Base::read;
    using Base::remove;  // "23" when the key is not on file
    using Base::rewrite; // "23" when the key is not on file
    using Base::write;   // "22" when the key is on file
    // Position before the first key greater than after (any length, compared byte by byte);
    // "23" when there is none.
    using Base::startAfter;
    // The next record in ascending key order; "10" at the end.
    using Base::readNext;

    // A batch: the writes from beginBatch() on are stored together, all or none, when
    // commitBatch() returns "00"; rollbackBatch(), close() and a failed commit take every
    // one of them back. Reads in between see them. While a batch is open another copy of the
    // program waits to write FIELDIN.DAT (up to the busy timeout), so it is kept short.
    using Base::beginBatch;
    using Base::commitBatch;
    using Base::rollbackBatch;
    // Writes the batch to the file's log, still uncommitted, so that its commit has little
    // left to write (and little left to fail).
    using Base::flushBatch;
    using Base::inBatch;

    // A field's attributes, kept beside its record (FIELDIN.DAT's records stay as they are;
    // the attributes' table is made by the first one stored). No attributes on file give
    // empty ones and "00"; text on file that is not the attributes' form is damage ("30").
    FileStatus readAttributes(const FieldKey& key, FieldAttributes& attributes);
    // Empty attributes remove what is on file (writing nothing when there is none).
    FileStatus storeAttributes(const FieldKey& key, const FieldAttributes& attributes);
    // The attributes of every key that starts with prefix (a form's name and two spaces: the
    // form's fields), in key order; none when the library has no attributes.
    FileStatus readAttributesWithPrefix(std::string_view prefix,
                                        std::vector<KeyedAttributes>& found);
    // The same as the stored texts, unread, and one stored as it is (an empty text removes
    // it): what a unit keeps to put back is copied, not judged.
    FileStatus readAttributeTexts(std::string_view prefix,
                                  std::vector<std::pair<std::string, std::string>>& found) {
        return Base::readSidesWithPrefix(prefix, found);
    }
    FileStatus storeAttributeText(const FieldKey& key, std::string_view text) {
        return storeSide(key, text);
    }

    // The file and what the last operation found; done after "00".
    using Base::lastFailure;
    // The file and why the operation that gave status failed.
    using Base::failure;
};

// A batch of the store that is taken back unless it is committed: when the scope is left
// after begin() without a commit() that returned "00", the writes since begin() are undone.
class FieldBatch {
public:
    explicit FieldBatch(FieldStore& store) : store_(store) {}
    ~FieldBatch();
    FieldBatch(const FieldBatch&) = delete;
    FieldBatch& operator=(const FieldBatch&) = delete;

    FileStatus begin();
    // "00" and nothing done when no batch was begun.
    FileStatus commit();

private:
    FieldStore& store_;
    bool begun_ = false;
};

// The record operations of the dialogs and the generation. Each returns "00", or the status
// of the first operation that failed; the caller shows failure() and stops using the
// values. A record that cannot be read is never replaced by creation values.

// Load the form's three parameter records into params, creating each one that is missing
// with its creation values first.
FileStatus loadParameters(FieldStore& store, const FormName& form, GenerationParameters& params);
// Store params back into the three parameter records (read, move in, rewrite); a record
// that is missing is written.
FileStatus storeParameters(FieldStore& store, const FormName& form,
                           const GenerationParameters& params);
// Find the field's record into record; if it is not found create it with preface,
// defaultName and "Y".
FileStatus findOrCreateField(FieldStore& store, const FieldKey& key, const Fixed<9>& preface,
                             const Fixed<18>& defaultName, FieldSourceRecord& record);
// Rewrite a field's record (write it when it is missing).
FileStatus rewriteField(FieldStore& store, const FieldKey& key, const FieldSourceRecord& record);

// Every record of the form, its parameter records and its field records, in key order.
FileStatus readFormRecords(FieldStore& store, const FormName& form,
                           std::vector<FieldRecordText>& records);

// loadParameters and findOrCreateField without a write: a record that is not on file gives
// its creation values, in memory only. The store may be closed (there is no FIELDIN.DAT):
// every record then gives its creation values.
FileStatus readParameters(FieldStore& store, const FormName& form, GenerationParameters& params);
FileStatus readField(FieldStore& store, const FieldKey& key, const Fixed<9>& preface,
                     const Fixed<18>& defaultName, FieldSourceRecord& record);

} // namespace korvante
