#pragma once
// The print question after a save.

#include <array>
#include <string>

#include "core/file_names.h"
#include "library/form_record.h"
#include "terminal/terminal.h"

namespace korvante {

// "Print Form? (Y/N)" on line 23; on Y appends the job to printerPath. A printer file that
// cannot be opened or written is reported on line 24.
void printDialog(Terminal& terminal, const std::array<FormRow, 23>& rows, int lineCount,
                 const std::string& printerPath = std::string(file_names::printer));

} // namespace korvante
