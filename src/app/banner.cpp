#include "app/banner.h"

#include <cstdint>
#include <string_view>

#include "core/fixed_text.h"
#include "terminal/fast_video.h"

namespace korvante {

namespace {

// The art with '#' standing for the full block (code page 437 byte 219).
constexpr std::array<std::string_view, 5> artPattern = {
    "##  ##   ####   #####   ##  ##   ####   ##  ##  ######  ######",
    "## ##   ##  ##  ##  ##  ##  ##  ##  ##  ### ##    ##    ##    ",
    "####    ##  ##  #####   ##  ##  ######  ######    ##    ##### ",
    "## ##   ##  ##  ## ##    ####   ##  ##  ## ###    ##    ##    ",
    "##  ##   ####   ##  ##    ##    ##  ##  ##  ##    ##    ######",
};

constexpr char fullBlock = static_cast<char>(219);

constexpr std::array<std::string_view, 4> versionLines = {
    "COBOL code generator",
    "       Version " KORVANTE_VERSION,
    "       Feb  11,1990",
    "       KORVANTE",
};

// A plain text write of 79 cells in the banner colour: the text padded with spaces, so the
// first cells of the following row are blanked too.
void bannerWrite(Terminal& terminal, int row, int column, std::string_view text) {
    std::string cells = padded(text, 79);
    fastVideo(terminal, VideoParams{.row = static_cast<std::uint16_t>(row),
                                    .column = static_cast<std::uint16_t>(column),
                                    .count = 79,
                                    .attribute = attr::brown,
                                    .command = 'N',
                                    .text = cells});
}

} // namespace

std::array<std::string, 5> bannerArt() {
    std::array<std::string, 5> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = std::string(artPattern[i]);
        for (char& c : rows[i])
            if (c == '#') c = fullBlock;
    }
    return rows;
}

void runBanner(Terminal& terminal) {
    terminal.clearFrom(Pos{1, 1});
    VideoParams textMode;
    textMode.command = 'M';
    textMode.count = 3; // 80 x 25 colour text
    fastVideo(terminal, textMode);
    const auto art = bannerArt();
    for (std::size_t i = 0; i < art.size(); ++i)
        bannerWrite(terminal, 5 + static_cast<int>(i), 10, art[i]);
    for (std::size_t i = 0; i < versionLines.size(); ++i)
        bannerWrite(terminal, 14 + static_cast<int>(i), 30, versionLines[i]);
    Fixed<1> answer; // a space; its content and the key that ends the pause are not used
    terminal.accept(Pos{21, 78}, answer, EntryStyle::Text);
}

} // namespace korvante
