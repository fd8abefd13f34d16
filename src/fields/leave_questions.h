#pragma once
// After the editor has saved: FIELDIN.DAT opened, the print, format and naming questions,
// the parameters dialog, the generation with its field source dialog, the program builder
// and the console summary.

#include "core/dialect.h"
#include "core/outcome.h"
#include "form/painted_form.h"
#include "terminal/terminal.h"

namespace korvante {

// Returns MainMenu, or EndRun with "ERROR ON OPEN FORMIN2" when the skeleton is missing. The
// generation writes the dialect's COBOL.
Outcome runLeaveQuestions(Terminal& terminal, const PaintedForm& state,
                          Dialect dialect = Dialect::Classic);

} // namespace korvante
