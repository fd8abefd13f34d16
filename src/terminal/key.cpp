/*
 * Formats a KeyCode's number as text, so F10 gives "11".
 */
#include "terminal/key.h"

#include "core/fixed_text.h"

namespace korvante {

std::string keyCodeText(KeyCode code) {
    return twoDigits(static_cast<unsigned>(code));
}

} // namespace korvante
