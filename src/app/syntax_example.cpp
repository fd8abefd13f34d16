/*
 * Draws three sample fields from a constant table below the title line, then holds the screen
 * until a console line has been read, because the menu is drawn over it as soon as this returns.
 */
#include "app/syntax_example.h"

#include <array>
#include <string>
#include <string_view>

#include "core/fixed_text.h"

namespace korvante {

namespace {

struct ExampleLine {
    std::string_view label; // from column 2
    std::string_view field; // from column 27
};

constexpr std::array<ExampleLine, 3> exampleLines = {{
    {.label = "Customer No", .field = "999999"},
    {.label = "Customer Name", .field = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {.label = "Sales", .field = "ZZZZ.ZZ-"},
}};

} // namespace

void showSyntaxExample(Terminal& terminal) {
    terminal.show(Pos{3, 1}, padded(std::string(27, ' ') + "** Example of screen syntax **", 80));
    terminal.clearFrom();
    terminal.show(Pos{4, 1}, " ");
    int line = 5;
    for (const auto& example : exampleLines) {
        // The leading space and the padding to 26 start each field in column 27: "Sales" takes
        // columns 2 to 6 and blanks fill 7 to 26.
        std::string text = padded(std::string(" ") + std::string(example.label), 26);
        terminal.show(Pos{line++, 1}, padded(text + std::string(example.field), 80));
    }
    terminal.consoleReadLine(1);
}

} // namespace korvante
