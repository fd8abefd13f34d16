#pragma once
// What the generator needs to know about each field before it writes a line for it, and the
// interface through which it asks: the field source dialog (naming E), the stored source
// (naming D, no screen), the read-only source of a try, and the recorder around any of them.

#include "core/fixed_text.h"
#include "generator/form_item.h"

namespace korvante {

struct FieldSource {
    Fixed<18> fieldName; // the field's name in the data record, subscript appended (AMTI)
    Fixed<9> preface;    // the record name preface in force for this field
    bool screenInput = true;
    Fixed<25> dataName;   // how generated code refers to the field's item in the data record
    char delimiter = ' '; // dataName is taken up to this character
    Fixed<21> screenName; // "PR-" + field name up to its first space

    friend bool operator==(const FieldSource&, const FieldSource&) = default;
};

// Step 12 of settling a field: data name, delimiter, field name and screen name prepared
// from the stored 18-character name. copylibNamed: a copylib module name is given.
FieldSource prepareNames(std::string_view storedName, std::string_view preface, bool screenInput,
                         bool copylibNamed);

// What became of a field handed to the field source.
enum class [[nodiscard]] Settlement{
    Settled, // its names are prepared; its lines are written
    Restart, // the parameters changed: the generation starts again from the first field
    Stop,    // the field could not be settled: the generation ends here
};

class FieldSourceProvider {
public:
    virtual ~FieldSourceProvider() = default;
    // Called for every field, in scan order, before any line for it is written; source is
    // set when the field is settled.
    virtual Settlement settle(const FormItem& field, FieldSource& source) = 0;
};

} // namespace korvante
