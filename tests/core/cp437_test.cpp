/*
 * Checks the mapping between code page 437 bytes and Unicode characters in both directions, and
 * the plain ASCII character that stands in for a byte.
 */
#include "core/cp437.h"

#include <gtest/gtest.h>

namespace korvante {
namespace {

TEST(Cp437, GlyphsRoundTrip) {
    struct Case {
        unsigned char byte;
        char32_t glyph;
        char ascii;
    };
    const Case cases[] = {
        {219, U'\u2588', '#'},  {218, U'\u250C', '+'},  {191, U'\u2510', '+'},
        {192, U'\u2514', '+'},  {217, U'\u2518', '+'},  {179, U'\u2502', '|'},
        {196, U'\u2500', '-'},  {'A', U'A', 'A'},       {0x80, U'\u00C7', '?'},
        {0x01, U'\u263A', '?'}, {0x7F, U'\u2302', '?'}, {0xFF, U'\u00A0', '?'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph);
        EXPECT_EQ(unicodeToCp437(c.glyph), c.byte);
        EXPECT_EQ(asciiStandIn(c.byte), c.ascii);
    }
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    // Starts at 1 because the character U+0000 has no byte to come back to. Two bytes with one
    // glyph would fail here, since the glyph leads back to a single byte.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(Cp437, ControlAndUnknownCharactersHaveNoByte) {
    // Byte 0x7F has the glyph U+2302, so the character U+007F itself finds no byte.
    for (char32_t cp : {U'\0', U'\t', U'\r', U'\x1b', U'\x7f', U'\u20AC', U'\U0001F600'})
        EXPECT_EQ(unicodeToCp437(cp), std::nullopt) << static_cast<unsigned>(cp);
}

} // namespace
} // namespace korvante
