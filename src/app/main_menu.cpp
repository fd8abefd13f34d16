#include "app/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "core/fixed_text.h"

namespace korvante {

namespace {

struct KeyLine {
    std::string_view key;         // from column 10
    std::string_view description; // from column 21
};

constexpr std::array<KeyLine, 7> keyLines = {{
    {.key = "F1", .description = "Example of syntax to use"},
    {.key = "F2", .description = "List all existing forms"},
    {.key = "F3", .description = "Copy an existing form to a new form"},
    {.key = "F4", .description = "Load in a form produced by an external Editor"},
    {.key = "F5", .description = "Delete an existing form"},
    {.key = "F6", .description = "Change to Report (132 Col) Mode"},
    {.key = "Esc", .description = "Exit"},
}};

// Lines 18 to 21 of the notice, each shown after 15 spaces.
constexpr std::array<std::string_view, 4> makerLines = {
    "KORVANTE",
    "COBOL Screen designer",
    "& Code generator",
    "Version " KORVANTE_VERSION,
};

} // namespace

void showMainMenu(Terminal& terminal) {
    // The title row is 19 + 38 + 21 = 78 characters long. The clear that follows has to come
    // before the other rows are drawn.
    terminal.show(Pos{1, 1}, std::string(19, ' ') + "COBOL Screen designer & Code generator" +
                                 std::string(21, ' '));
    terminal.clearFrom();
    terminal.show(Pos{2, 1}, " ");
    terminal.show(Pos{3, 1}, " ");
    int line = 4;
    for (const auto& k : keyLines) {
        // Nine spaces put the key in column 10, and padding to 20 starts the description in column
        // 21 whatever the key's length: "F1" is followed by nine blanks, "Esc" by eight.
        std::string text = padded(std::string(9, ' ') + std::string(k.key), 20);
        terminal.show(Pos{line++, 1}, padded(text + std::string(k.description), 80));
    }
    terminal.show(Pos{16, 40}, "If you find this program useful please ");
    terminal.show(Pos{17, 40}, "send $25 to:");
    line = 18;
    for (auto maker : makerLines)
        terminal.show(Pos{line++, 40}, std::string(15, ' ') + std::string(maker));
}

} // namespace korvante
