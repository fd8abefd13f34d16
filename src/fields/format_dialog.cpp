#include "fields/format_dialog.h"

namespace korvante {

namespace {
// Prompt at line 23, column 5, the rest of the screen cleared behind it, then the preset
// one-letter answer at its column. Returns the answer; the terminal keeps the ending key.
char askLetter(Terminal& terminal, std::string_view prompt, int column, char preset) {
    terminal.show({23, 5}, prompt);
    terminal.clearFrom();
    Fixed<1> answer{std::string_view(&preset, 1)};
    terminal.accept({23, column}, answer, EntryStyle::Answer);
    return answer.data[0];
}
} // namespace

FormatChoice askFormat(Terminal& terminal) {
    for (;;) {
        char answer = askLetter(terminal, "Format Screen? (Y/N)", 30, 'Y');
        if (terminal.lastKey() == KeyCode::F9) return FormatChoice::Back;
        if (answer == 'N') return FormatChoice::No;
        if (answer == 'Y') return FormatChoice::Yes;
    }
}

NamingChoice askNaming(Terminal& terminal) {
    for (;;) {
        char answer =
            askLetter(terminal, "Use Default field names or Enter your own? (D/E)", 56, 'E');
        if (terminal.lastKey() == KeyCode::F9) return {true, NamingMode::Enter};
        if (answer == 'D') return {false, NamingMode::Default};
        if (answer == 'E') return {false, NamingMode::Enter};
    }
}

} // namespace korvante
