#include "terminal/fast_video.h"

namespace korvante {

std::uint16_t fastVideo(Terminal& terminal, const VideoParams& params) {
    if (params.command == 'M') {
        if (params.count == 3) terminal.clearScreen();
        return 0;
    }
    std::string_view text = params.text.substr(0, params.count);
    terminal.writeCells(params.row, params.column, text,
                        static_cast<unsigned char>(params.attribute & 0xff));
    return 0;
}

} // namespace korvante
