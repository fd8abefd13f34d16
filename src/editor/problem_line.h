#pragma once
// A failure the user must see: one line on screen line 24.

#include <string_view>

#include "core/file_status.h"
#include "terminal/terminal.h"

namespace korvante {

// Shows text (or, when it is empty, a line naming the status) on line 24 and goes on: the
// entry that follows stands elsewhere and leaves it in view.
void showProblemLine(Terminal& terminal, std::string_view text, FileStatus status);

// The same line, held until any key is pressed.
void showProblem(Terminal& terminal, std::string_view text, FileStatus status);

} // namespace korvante
