#include "editor/problem_line.h"

#include <string>

namespace korvante {

void showProblem(Terminal& terminal, std::string_view text, FileStatus status) {
    std::string line =
        text.empty() ? "FORMIN.DAT: file status " + status.text() : std::string(text);
    terminal.clearFrom({24, 1});
    // Column 80 is kept for the entry that waits for the key.
    terminal.show({24, 1}, padded(line, 79));
    std::string key = " ";
    terminal.accept({24, 80}, key, 1, EntryStyle::KeyOnly);
}

} // namespace korvante
