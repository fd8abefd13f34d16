#pragma once
// FIELDIN.DAT: field definitions and generation parameters, an indexed file of 40-character
// records keyed by their first 12 characters.

#include <memory>
#include <string>

#include "core/generation_parameters.h"
#include "library/field_record.h"
#include "library/file_status.h"

namespace korvante {

class IndexedFile;

class FieldStore {
public:
    FieldStore();
    ~FieldStore();
    FieldStore(const FieldStore&) = delete;
    FieldStore& operator=(const FieldStore&) = delete;

    // Open for input and output, creating the file when it is missing (no message).
    FileStatus open(const std::string& path = "FIELDIN.DAT");
    void close();
    bool isOpen() const;

    // Read the record with that key into record (all 40 characters); "23" when not found.
    FileStatus read(const FieldKey& key, FieldRecordText& record);
    FileStatus write(const FieldRecordText& record);   // "22" when the key is on file
    FileStatus rewrite(const FieldRecordText& record); // "23" when the key is not on file

    const std::string& errorText() const;

private:
    std::unique_ptr<IndexedFile> file_;
};

// Load the form's three parameter records into params, creating each one that is missing
// with its creation values first.
void loadParameters(FieldStore& store, const FormName& form, GenerationParameters& params);
// Store params back into the three parameter records (read, move in, rewrite).
void storeParameters(FieldStore& store, const FormName& form, const GenerationParameters& params);
// Find the field's record; if it is not found create it with preface, defaultName and "Y".
FieldSourceRecord findOrCreateField(FieldStore& store, const FieldKey& key,
                                    const Fixed<9>& preface, const Fixed<18>& defaultName);
// Rewrite a field's record.
void rewriteField(FieldStore& store, const FieldKey& key, const FieldSourceRecord& record);

} // namespace korvante
