#pragma once
// A stored form with its FIELDIN.DAT records and field attributes as a form file, and the
// records and attributes a form file stores.

#include <string>
#include <vector>

#include "library/field_record.h"
#include "library/field_store.h"
#include "library/form_file.h"

namespace korvante::cli {

struct FormFileOfLibrary {
    FormFile file;
    // The keys of records that no generation reads and a form file has no place for (a line
    // or field ordinal that is not 01 to 99); they are left out.
    std::vector<std::string> leftOut;
    // The keys of field records whose ordinals no field of the rows has; left out as well.
    std::vector<std::string> unplaced;
    // The keys of attributes that no field of the rows has; left out (no generation reads them).
    std::vector<std::string> unplacedAttributes;
};

// records: the form's records in FIELDIN.DAT (readFormRecords). The mode is the narrowest
// that holds the rows.
// attributes: the form's field attributes (readAttributesWithPrefix).
FormFileOfLibrary formFileOf(const FormRecord& form, const std::vector<FieldRecordText>& records,
                             const std::vector<KeyedAttributes>& attributes = {});

// The parameter and field records of the file, under the key of name, in key order.
std::vector<FieldRecordText> fieldRecordsOf(const FormFile& file, const FormName& name);
// The file's field attributes, under the key of name, in key order.
std::vector<KeyedAttributes> fieldAttributesOf(const FormFile& file, const FormName& name);

} // namespace korvante::cli
