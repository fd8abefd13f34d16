#pragma once
// The main menu screen: title, function-key lines and the payment notice.

#include "terminal/terminal.h"

namespace korvante {

// Draws the whole menu; the prompt is shown by the menu loop.
void showMainMenu(Terminal& terminal);

} // namespace korvante
