#pragma once
// The two questions on line 23 after printing: whether to generate code for the form, and
// whether the fields keep their default names or are named one by one.

#include "fields/naming_mode.h"
#include "terminal/terminal.h"

namespace korvante {

enum class [[nodiscard]] FormatChoice{
    Back, // F9: back to the print question
    No,   // leave without generating
    Yes,
};

// "Format Screen? (Y/N)", preset "Y"; asked again until the answer is Y or N.
FormatChoice askFormat(Terminal& terminal);

struct [[nodiscard]] NamingChoice {
    bool back = false; // F9: back to the format question
    NamingMode mode = NamingMode::Enter;
};

// "Use Default field names or Enter your own? (D/E)", preset "E"; asked again until the
// answer is D or E.
NamingChoice askNaming(Terminal& terminal);

} // namespace korvante
