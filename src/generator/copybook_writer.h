#pragma once
// The copybook a copylib form's program can copy: the record layout the program declares
// itself when no copylib module is named (FORMOUT8's record), with the FD when the FD is said
// to be in the copylib.

#include <span>
#include <string>

#include "core/generation_parameters.h"
#include "generator/settled_field.h"

namespace korvante {

// The copybook's text, one line each ended by LF, from the settled fields; params as the
// generation left them, with its copylib module named.
std::string copybookText(std::span<const SettledField> fields, const GenerationParameters& params);

} // namespace korvante
