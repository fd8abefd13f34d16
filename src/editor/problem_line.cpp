#include "editor/problem_line.h"

#include <string>

namespace korvante {

namespace {
std::string problemText(std::string_view text, FileStatus status) {
    return text.empty() ? "FORMIN.DAT: file status " + status.text() : std::string(text);
}
} // namespace

void showProblemLine(Terminal& terminal, std::string_view text, FileStatus status) {
    terminal.clearFrom({24, 1});
    terminal.show({24, 1}, padded(problemText(text, status), 80));
}

void showProblem(Terminal& terminal, std::string_view text, FileStatus status) {
    terminal.clearFrom({24, 1});
    // Column 80 is kept for the entry that waits for the key.
    terminal.show({24, 1}, padded(problemText(text, status), 79));
    // Only a buffer for the entry: its content is dropped, as the keypress alone matters.
    std::string key = " ";
    terminal.accept({24, 80}, key, 1, EntryStyle::KeyOnly);
}

} // namespace korvante
