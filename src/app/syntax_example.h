#pragma once
// F1 at the main menu: a small example form showing how fields are painted.

#include "terminal/terminal.h"

namespace korvante {

// Shows the example below the title line and waits for Enter on the console.
void showSyntaxExample(Terminal& terminal);

} // namespace korvante
