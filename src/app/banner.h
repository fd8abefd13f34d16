#pragma once
// The start-up banner: the product name in block letters, the version lines, and a pause
// until the user presses a terminating key.

#include <array>
#include <string>

#include "terminal/terminal.h"

namespace korvante {

// The five rows of block-letter art, each at most 62 characters of code page 437 blocks,
// corners and lines.
std::array<std::string, 5> bannerArt();

// Draw the banner and wait for any terminating key at line 21, column 78.
void runBanner(Terminal& terminal);

} // namespace korvante
