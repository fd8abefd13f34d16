/*
 * Maps one typed character to a Key: control codes with a meaning of their own first, then the
 * remaining controls, then text.
 */
#include "terminal/typed_key.h"

#include "core/cp437.h"

namespace korvante {

std::optional<Key> keyForCharacter(char32_t c) {
    using T = Key::Type;
    switch (c) {
    case U'\r':
    case U'\n':
        return Key::of(T::Enter);
    case 0x1B:
        return Key::of(T::Esc);
    case 0x7F:
    case 0x08:
        return Key::of(T::Backspace);
    case 0x1A:
        return Key::of(T::CtrlZ);
    case 0x06:
        return Key::of(T::CtrlF);
    case 0x01:
        return Key::of(T::CtrlA);
    default:
        break;
    }
    // Only controls the switch left over get here, such as Tab (0x09), along with the range 0x80
    // to 0x9F.
    if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return Key::of(T::Other);
    if (auto byte = unicodeToCp437(c)) return Key::character(*byte);
    return std::nullopt;
}

} // namespace korvante
