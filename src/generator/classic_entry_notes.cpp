#include "generator/classic_entry_notes.h"

#include <algorithm>
#include <cstdlib>

namespace korvante {

namespace {

constexpr std::size_t pictureShown = 15;

// The bytes GnuCOBOL gives a binary item of that many digits (binary-size 1-2-4-8).
int binaryBytes(int digits) {
    return digits <= 2 ? 1 : digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

} // namespace

std::optional<std::string> classicEntryNote(const FormItem& field) {
    if (field.kind != ItemKind::Numeric) return std::nullopt;
    // The record item as FORMOUT8 derives it.
    const int integer = std::abs(field.integerLength - field.commaCount) % 100;
    const int decimals = field.decimalPlaces % 100;
    if (decimals == 0 && field.minusCount == 0) return std::nullopt; // PIC 9(n): digit by digit
    const int digits = integer + decimals;
    const bool packed = decimals > 0 || integer > 8;
    const int positions = packed ? digits / 2 + 1 : binaryBytes(digits);
    std::string picture = field.text;
    if (picture.size() > pictureShown) picture = picture.substr(0, pictureShown - 3) + "...";
    const char* lacks = field.minusCount > 0 && decimals > 0 ? "no sign or point"
                        : field.minusCount > 0               ? "no sign"
                                                             : "no point";
    const int takes = std::min(positions, digits);
    return picture + ": " + std::to_string(takes) + (takes == 1 ? " digit, " : " digits, ") +
           lacks + "; screen dialect takes it";
}

} // namespace korvante
