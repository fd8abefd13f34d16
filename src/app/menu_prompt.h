#pragma once
// The menu prompt: the form name entry and the dispatch on the key that ended it.

#include "app/app_state.h"
#include "core/outcome.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// One pass of the prompt and the operation its key chooses. Returns where the menu goes
// next: MainMenu (drawn anew), MenuPrompt (not redrawn) or EndRun (the library is closed).
Outcome menuPrompt(Terminal& terminal, FormStore& forms, AppState& state);

// The main menu until the user ends the run: full display, then the prompt, as each
// operation asks.
Outcome runMainMenu(Terminal& terminal, FormStore& forms, AppState& state);

} // namespace korvante
