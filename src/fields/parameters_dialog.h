#pragma once
// The questions about the data file behind the screen: file name, record name preface,
// copylib, record name, key and source program name, one at a time on line 23.

#include "core/generation_parameters.h"
#include "terminal/terminal.h"

namespace korvante {

enum class [[nodiscard]] ParametersExit{
    Done,         // every question answered; the derived values are set
    BackToNaming, // F9 at the first question
};

// All questions, starting from the values in params. Storing them is the caller's job.
ParametersExit runParametersDialog(Terminal& terminal, GenerationParameters& params);

// The preface question alone, for use during a generation: F9 there asks the file name and
// then the preface again; F9 at the file name asks it again. Sets the trimmed preface.
void askPreface(Terminal& terminal, GenerationParameters& params);

} // namespace korvante
