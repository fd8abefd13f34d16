#pragma once
// The painter's generation after the questions: the generation service with the field source
// dialog settling each field on screen, then the failures, warnings and the list of files on
// the console.

#include <functional>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "core/generation_parameters.h"
#include "core/outcome.h"
#include "fields/naming_mode.h"
#include "form/painted_form.h"
#include "library/field_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Works in the current directory. Returns MainMenu after the summary, or EndRun with
// "ERROR ON OPEN FORMIN2" (exit status 1) when the skeleton FORMIN3 is missing. A change of
// the file name during the field dialog starts the modules again from the first field. When
// FIELDIN.DAT fails the generation ends there: the failure is shown instead of the summary.
// The dialect is that of screen mode: report mode always writes the classic modules. In the
// screen dialect a missing skeleton FORMIN3S is a failure above the summary.
// With default names the records the generation creates are stored together, all or none,
// once the modules are written and before FORMOUT9.COB is built.
// When FORMOUT9.COB was built, the summary offers to try it (tryGeneratedProgram).
Outcome runGeneration(Terminal& terminal, const PaintedForm& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode,
                      Dialect dialect = Dialect::Classic);

// The key that tries the program just generated, at the summary's pause.
inline const Key tryKey = Key::function(5);

// The list of the dialect's generated files, then the pause for Enter. With tryProgram the
// pause line says that F5 tries the program just generated, and F5 runs tryProgram; the pause
// then goes on.
void showGenerationSummary(Terminal& terminal, Dialect dialect = Dialect::Classic,
                           const std::function<void()>& tryProgram = {});

// A generation that ended before it was complete: FIELDIN.DAT closed, lines (the failure
// first) on the console instead of the summary, the pause for Enter, then the main menu.
Outcome showGenerationEnded(Terminal& terminal, FieldStore& store,
                            const std::vector<std::string>& lines);

} // namespace korvante
