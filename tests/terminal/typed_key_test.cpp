/*
 * Checks, by a table of single characters, which Key keyForCharacter makes of each typed
 * character.
 */
#include "terminal/typed_key.h"

#include <gtest/gtest.h>

namespace korvante {
namespace {

TEST(TypedKey, CharactersBecomeKeys) {
    using T = Key::Type;
    struct Case {
        char32_t c;
        // Empty for a character that has no key at all, like the euro sign; 0x9B and Tab do give a
        // key, of type Other. Letters beyond ASCII turn into their code page 437 codes: é is 0x82.
        std::optional<Key> key;
    };
    const Case cases[] = {
        {U'\r', Key::of(T::Enter)},        {U'\n', Key::of(T::Enter)},
        {0x1B, Key::of(T::Esc)},           {0x7F, Key::of(T::Backspace)},
        {0x08, Key::of(T::Backspace)},     {0x1A, Key::of(T::CtrlZ)},
        {0x06, Key::of(T::CtrlF)},         {U'\t', Key::of(T::Other)},
        {0x01, Key::of(T::CtrlA)},         {0x9B, Key::of(T::Other)},
        {U'a', Key::character('a')},       {U' ', Key::character(' ')},
        {U'\u00E9', Key::character(0x82)}, {U'\u2588', Key::character(219)},
        {U'\u20AC', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyForCharacter(c.c), c.key) << static_cast<unsigned>(c.c);
}

} // namespace
} // namespace korvante
