#pragma once
// The try key of the generation summary: the program just built, tried out without leaving
// KORVANTE.

#include <string>
#include <vector>

#include "core/generation_parameters.h"
#include "generator/compile_checks.h"
#include "terminal/terminal.h"

namespace korvante {

// Copies directory/FORMOUT9.COB into a scratch directory of its own, compiles it there with
// cobc -x and runs it there on the real terminal while KORVANTE's screen is suspended; then
// removes the scratch directory and takes the terminal back with the screen as it was. No file
// of directory is written. What goes wrong (no cobc, a failed compile, a program that ends
// badly) is shown on the plain terminal until Enter; a failed compile with cobc's messages
// and the warnings of the generation; a program that Ctrl-C ended is back at once. A stop
// signal meanwhile (SIGHUP, SIGTERM) ends the child and is raised again without taking the
// terminal back, so that the run ends at the next wait for a key; Ctrl-C during the compile
// ends only the try (see trial/trial_steps.h).
void tryGeneratedProgram(Terminal& terminal, const GenerationParameters& params,
                         const std::vector<CompileWarning>& warnings,
                         const std::string& directory = ".");

} // namespace korvante
