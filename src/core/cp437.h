#pragma once
// Code page 437: the glyph of every screen byte as a Unicode code point, and the byte of a
// typed character.

#include <optional>

namespace korvante {

// The glyph of a byte: printable ASCII as itself, the control codes, 0x7F and 0x80-0xFF as
// their code page 437 pictures; 0x00 shows as a space.
char32_t cp437ToUnicode(unsigned char byte);

// The byte of a typed character, or nothing when code page 437 has no such glyph. Control
// characters have no byte here: they are keys, not text.
std::optional<unsigned char> unicodeToCp437(char32_t codePoint);

// A plain ASCII stand-in for a byte, for terminals that cannot show the glyph: lines as
// "|", "-" and "+", blocks and shades as "#", other bytes above 0x7E as "?".
char asciiStandIn(unsigned char byte);

} // namespace korvante
