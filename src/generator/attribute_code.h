#pragma once
// The generated statements of a field's attributes, in both dialects: the look as clauses of
// the field's entry (SCREEN SECTION entry, or ACCEPT ... WITH), and in its accept routine the
// default moved in for a new record and the help line before the entry, the uppercase
// conversion and the checks after it. A refused value shows its message on line 24 and goes
// back into the field; the help line and the message are cleared once the value is taken.
// A field without attributes gets none of these lines.

#include <string>
#include <string_view>
#include <vector>

#include "core/dialect.h"
#include "generator/field_source.h"
#include "generator/form_item.h"

namespace korvante {

struct AttributeRoutine {
    const FormItem& field;
    const FieldSource& source;
    Dialect dialect;
    std::string label;     // what the default messages call the field
    std::string paragraph; // where a refused value goes back to
};

// The look clauses of the attributes; with entry, SECURE, REQUIRED and FULL as well (the
// clauses the entry of a field takes; the display of one takes only the look).
// skip: clauses the entry has already (its default look), not written twice.
std::vector<std::string> attributeClauses(const FieldAttributes& attributes, bool entry,
                                          const std::vector<std::string>& skip = {});

// The item shown at the field's place with the look clauses (each line ready for
// LineBuilder::at7): the classic dialect's way to show a look, which its positional DISPLAY
// does not.
std::vector<std::string> displayAtLines(std::string_view item, const FormItem& field,
                                        const std::vector<std::string>& look);
// Statements (each from column 12, ready for LineBuilder::at7) before the ACCEPT: the
// default of a new record.
std::vector<std::string> defaultLines(const AttributeRoutine& r);
// The help line on line 24; empty without help.
std::vector<std::string> helpLines(const AttributeRoutine& r);
// After the ACCEPT and the key: uppercase, then each check refusing the value. item: the data
// item checked (the record field; for a number in the screen dialect the typed text for
// required and full).
std::vector<std::string> checkLines(const AttributeRoutine& r, std::string_view item);
// A number in the screen dialect: the range of the typed number (in NE-CLEAN) before it is
// taken into the record field.
std::vector<std::string> rangeLines(const AttributeRoutine& r);
// Line 24 cleared after the value is taken, when help or a check may have used it.
std::vector<std::string> clearLines(const AttributeRoutine& r);

// The default message of each rule.
std::string requiredMessage(std::string_view label);
std::string fullMessage(std::string_view label);
std::string rangeMessage(std::string_view label, const FieldAttributes& attributes);
std::string listMessage(std::string_view label, const FieldAttributes& attributes);

} // namespace korvante
