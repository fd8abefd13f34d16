#pragma once
// The program's spine: start-up, banner, the form library, the main menu and its dispatch.

#include "core/dialect.h"
#include "core/outcome.h"
#include "terminal/terminal.h"

namespace korvante {

// Runs in the current directory until the user ends the program. Returns EndRun with an
// empty message for an ordinary end, or with a message and a non-zero exit status when the
// run could not go on (a library that cannot be used, the missing skeleton). Generations write
// the dialect's COBOL.
Outcome runApplication(Terminal& terminal, Dialect dialect = Dialect::Classic);

} // namespace korvante
