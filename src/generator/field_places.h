#pragma once
// Where the fields of a form stand, and which of them a changed form still has: the
// ordinals of a field's FIELDIN.DAT key are its line among the lines holding fields and its
// place on that line, so a field keeps its record across a change of the form only when the
// record is moved to the field's new ordinals.

#include <array>
#include <compare>
#include <vector>

#include "core/fixed_text.h"
#include "generator/form_item.h"

namespace korvante {

using FormLines = std::array<Fixed<132>, 23>; // lines[0] is form line 1

// The ordinals of a field record's key: the field's line among the form lines holding
// fields, and the field on that line; each from 1.
struct FieldOrdinals {
    int line = 1;
    int field = 1;
    friend auto operator<=>(const FieldOrdinals&, const FieldOrdinals&) = default;
};

struct FieldPlace {
    int formLine = 3; // 3 to 22: the lines a generation scans
    int column = 1;   // the field's first column
    ItemKind kind = ItemKind::Alphanumeric;
    FieldOrdinals ordinals;
    friend bool operator==(const FieldPlace&, const FieldPlace&) = default;
};

// Every field a generation at this width (80 or 132) finds in form lines 3 to 22, top to
// bottom and left to right, with the ordinals of its key.
std::vector<FieldPlace> fieldPlaces(const FormLines& lines, int width);

// The width a form's fields are found at: 132 when a line has text beyond column 80, else 80
// (both give the same fields then).
int fieldWidth(const FormLines& lines);

// A field of `after` that is still the field it was in `before`: its ordinals there and here.
struct KeptField {
    FieldOrdinals before;
    FieldOrdinals after;
    friend bool operator==(const KeptField&, const KeptField&) = default;
};

// origin[n - 1]: the line of `before` that form line n of `after` is (1 to 23), or 0 for a
// line that is new. A field is still there when its line came from `before` and that line
// had a field of the same kind starting in the same column. Both are scanned at the width
// fieldWidth gives for the wider of the two.
std::vector<KeptField> keptFields(const FormLines& before, const FormLines& after,
                                  const std::array<int, 23>& origin);

// The origins of a form that did not move its lines: line n is line n.
std::array<int, 23> unmovedLines();

} // namespace korvante
