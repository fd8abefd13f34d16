#pragma once
// The key of a character read from the keyboard, as opposed to a decoded function key.

#include <optional>

#include "terminal/key.h"

namespace korvante {

// Enter for CR and LF, Esc, Backspace for DEL and Ctrl-H, CtrlZ, CtrlF, Other for Tab and the other
// control characters, the code page 437 byte for text; nothing for a character that code
// page 437 cannot hold (it is ignored).
std::optional<Key> keyForCharacter(char32_t c);

} // namespace korvante
