/*
 * Cuts and pads fixed-width text, with a space as the usual end of a value.
 */
#include "core/fixed_text.h"

namespace korvante {

std::string_view trimmed(std::string_view value) { return upTo(value, ' '); }

std::string_view upTo(std::string_view value, char delimiter) {
    auto at = value.find(delimiter);
    return at == std::string_view::npos ? value : value.substr(0, at);
}

std::string padded(std::string_view value, std::size_t width) {
    // The cut comes first, so resize can only lengthen: "AB" at width 4 gains two spaces.
    std::string out(value.substr(0, width));
    out.resize(width, ' ');
    return out;
}

bool allSpaces(std::string_view value) {
    return value.find_first_not_of(' ') == std::string_view::npos;
}

std::string twoDigits(unsigned value) {
    // Keeps both quotients below ten, so 123 gives "23".
    value %= 100;
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace korvante
