#pragma once
// FORMIN.DAT: the form library, an indexed file of FormRecords keyed by the form name and
// compared byte by byte. Every change is durable when the call returns.

#include <memory>
#include <string>

#include "library/file_status.h"
#include "library/form_record.h"

namespace korvante {

class IndexedFile;

class FormStore {
public:
    FormStore();
    ~FormStore();
    FormStore(const FormStore&) = delete;
    FormStore& operator=(const FormStore&) = delete;

    // Open for input and output. "35": no such file (nothing is created). "30"/"37"/"91":
    // the file exists but is not a library we can use (never modified); see errorText().
    FileStatus open(const std::string& path = "FORMIN.DAT");
    // Create an empty library (open for output, close). Fails without touching an existing
    // file of that name.
    FileStatus create(const std::string& path = "FORMIN.DAT");
    void close();
    bool isOpen() const;

    // Read the record with key record.name into record; "23" when there is none.
    FileStatus read(FormRecord& record);
    // Add the record under its name; "22" when the name is on file.
    FileStatus write(const FormRecord& record);
    // Replace the record of that name; "23" when there is none.
    FileStatus rewrite(const FormRecord& record);
    // Remove the record of that name; "23" when there is none.
    FileStatus remove(const FormName& name);
    // Position before the first name greater than after; "23" when there is none.
    FileStatus startAfter(const FormName& after);
    // The next record in ascending byte order of names; "10" at the end.
    FileStatus readNext(FormRecord& record);

    // A batch, as FieldStore's: the writes from beginBatch() on are stored together, all or
    // none, when commitBatch() returns "00"; rollbackBatch(), close() and a failed commit take
    // every one of them back. flushBatch() writes them to the log, still uncommitted.
    FileStatus beginBatch();
    FileStatus commitBatch();
    FileStatus rollbackBatch();
    FileStatus flushBatch();

    // One line naming the file and saying what the last operation found; empty after "00".
    const std::string& errorText() const;

private:
    std::unique_ptr<IndexedFile> file_;
};

} // namespace korvante
