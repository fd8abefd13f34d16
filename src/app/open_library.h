#pragma once
// Opening the form library at start-up, creating it when it is missing.

#include "core/outcome.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Opens FORMIN.DAT in the current directory for input and output. A missing library is
// announced on the console ("I-O-STATUS = 35"), created empty after a pause, and opened.
// Returns MainMenu when the library is open, or EndRun with one line saying what is wrong
// and exit status 1 when a file of that name exists but cannot be used (it is left as it is)
// or the library cannot be created.
Outcome openFormLibrary(Terminal& terminal, FormStore& forms);

} // namespace korvante
