#pragma once
// How the screen dialect takes a number typed into a numeric input field: as text the width
// of the painted picture, checked and converted by the generated code. What the text may
// hold follows from the picture and from the record item FORMOUT8 derives from it; once
// taken, the value is shown edited by the painted picture (or, for a picture GnuCOBOL
// cannot take, by a plain one of the same digits).

#include <string>
#include <string_view>
#include <vector>

#include "generator/field_source.h"
#include "generator/form_item.h"

namespace korvante {

struct NumericEntry {
    int integerDigits = 0;    // the most significant digits before the point
    int decimalDigits = 0;    // the most digits after it (trailing zeros not counted)
    bool sign = false;        // a leading or trailing "-" or "+" may be typed
    std::string shownPicture; // the PICTURE of the item the taken value is edited into
};

// The rule of a numeric field; the digits are those both the picture and the record item
// hold.
NumericEntry numericEntry(const FormItem& field);

// The working-storage items of an entered numeric field: the text the screen item enters
// ("PT-" and the field name) and the edited value it shows once taken ("PE-" and the name).
std::string enteredTextName(const FieldSource& source);
std::string editedValueName(const FieldSource& source);

// The names the check of typed numbers declares in the screen dialect: its working-storage
// group and items (FORMOUT) and its paragraphs (FORMOUT7).
const std::vector<std::string>& numberCheckNames();

// What the refusal messages call the field: the text painted in front of it on its row (its
// last 30 characters, without a closing ":"), or the field name when there is none.
std::string fieldLabel(std::string_view textBefore, const FieldSource& source);

} // namespace korvante
