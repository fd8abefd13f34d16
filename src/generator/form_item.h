#pragma once
// The pieces a scanned form row is cut into: literal chunks and the two kinds of field.

#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_text.h"

namespace korvante {

enum class ItemKind {
    Literal,
    Alphanumeric,
    Numeric
};

struct FormItem {
    ItemKind kind = ItemKind::Literal;
    std::string text;    // the chunk, the X run, or the numeric picture as painted
    int startColumn = 1; // 1-based column of the first character

    // Fields only (0 for a literal chunk).
    int rowNumber = 0;    // form line less 2: 1 to 20
    int fieldOrdinal = 0; // among all fields of the row, from 1
    int kindOrdinal = 0;  // among the fields of the same kind in the row, from 1

    // Numeric fields only.
    int integerLength = 0; // characters before the first "." (whole picture without one), <= 40
    int decimalPlaces = 0;
    int minusCount = 0;
    int commaCount = 0;

    int length() const { return static_cast<int>(text.size()); }
    bool isField() const { return kind != ItemKind::Literal; }
    // "C" or "N", two-digit row number, "-", two-digit kind ordinal, space-filled to 18.
    Fixed<18> defaultName() const;
    // Last two digits of the start column: column 105 gives "05".
    std::string startColumnShort() const { return twoDigits(static_cast<unsigned>(startColumn)); }

    friend bool operator==(const FormItem&, const FormItem&) = default;
};

struct ScannedRow {
    bool blank = true; // all 132 characters are spaces; no items then
    std::vector<FormItem> items;
};

} // namespace korvante
