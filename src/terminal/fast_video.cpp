#include "terminal/fast_video.h"

#include <algorithm>

namespace korvante {

namespace {

// The BIOS text write: character by character from (row, column), on to column 1 of the next
// row after column 80, stopping after row 25. A start outside the screen is taken as 1.
void biosWrite(Terminal& terminal, const VideoParams& params, std::string_view text) {
    int row = params.row >= 1 && params.row <= Screen::rows ? params.row : 1;
    int column = params.column >= 1 && params.column <= Screen::cols ? params.column : 1;
    auto attribute = static_cast<unsigned char>(params.attribute & 0xff);
    for (char c : text) {
        if (row > Screen::rows) break;
        terminal.writeCells(row, column, std::string_view(&c, 1), attribute);
        if (++column > Screen::cols) {
            column = 1;
            ++row;
        }
    }
}

} // namespace

std::uint16_t fastVideo(Terminal& terminal, const VideoParams& params) {
    std::string_view text =
        params.text.substr(0, std::min<std::size_t>(params.count, params.text.size()));
    switch (params.command) {
    case 'M':
        // Setting a text mode blanks the screen; 80 x 25 colour text is the only mode here.
        if (params.count == 3) terminal.clearScreen();
        return 0;
    case 'P': // one display page
    case 'b': // no border on a terminal
    case 'B': // the drawing commands need a graphics mode
    case 'C':
    case 'G':
        return 0;
    case 'Y':
        biosWrite(terminal, params, text);
        return 0;
    default:
        terminal.writeCells(params.row, params.column, text,
                            static_cast<unsigned char>(params.attribute & 0xff));
        return 0;
    }
}

} // namespace korvante
