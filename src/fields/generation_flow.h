#pragma once
// One generation after the questions: the modules written while each field is settled on
// screen, FIELDIN.DAT and the modules closed, the complete program built in screen mode, and
// the list of files on the console.

#include "core/generation_parameters.h"
#include "core/session.h"
#include "editor/editor_state.h"
#include "fields/naming_mode.h"
#include "library/field_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Works in the current directory. Returns MainMenu after the summary, or EndRun with
// "ERROR ON OPEN FORMIN2" (exit status 1) when the skeleton FORMIN3 is missing.
Outcome runGeneration(Terminal& terminal, const EditorState& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode);

// The list of generated files, then the pause for Enter.
void showGenerationSummary(Terminal& terminal);

} // namespace korvante
