#pragma once
// A failure the user must see: one line on screen line 24, held until a key is pressed.

#include <string_view>

#include "library/file_status.h"
#include "terminal/terminal.h"

namespace korvante {

// Shows text (or, when it is empty, a line naming the status) and waits for any key.
void showProblem(Terminal& terminal, std::string_view text, FileStatus status);

} // namespace korvante
