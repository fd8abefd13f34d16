#pragma once
// The direct video writer: cells straight into the screen model, in an attribute of their
// own, without going through the Terminal's positioned output. Used for the banner and for
// the form rows of the editor.

#include <cstdint>
#include <string_view>

#include "terminal/terminal.h"

namespace korvante {

struct VideoParams {
    std::uint16_t row = 1;
    std::uint16_t column = 1;
    std::uint16_t count = 0;     // characters to write; the video mode for "M"
    std::uint16_t attribute = 0; // low byte is the cell attribute
    char command = 'N';          // "M" sets the video mode; any other letter is a text write
    char subCommand = ' ';
    std::string_view text; // at least count characters
};

// One command. "M" with count 3 selects 80 x 25 colour text (the screen is blanked); "Y"
// writes like the BIOS (wrapping, stopping after row 25); "P", "b" and the drawing commands
// "B", "C" and "G" do nothing on a terminal; any other letter is a plain text write, which
// wraps into the next row and stops at the end of the screen. A text shorter than count is
// written as far as it goes.
std::uint16_t fastVideo(Terminal& terminal, const VideoParams& params);

// The plain text write as the editor uses it.
inline void videoWrite(Terminal& terminal, int row, int column, std::string_view text,
                       unsigned char attribute) {
    terminal.writeCells(row, column, text, attribute);
}

} // namespace korvante
