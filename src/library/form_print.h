#pragma once
// Printing a form: the printer stream and its append to the printer file (LPT1.PRN).

#include <array>
#include <string>

#include "core/file_result.h"
#include "library/form_record.h"

namespace korvante {

// The bytes a print job sends: form feed + CR, then for rows 3..lineCount: LF, the row
// without trailing spaces, CR.
std::string printerStream(const std::array<FormRow, 23>& rows, int lineCount);

// The line count the editor opens a stored form with: the highest of form lines 3 to 22 that
// holds text, or 2 when none does.
int formLineCount(const std::array<FormRow, 23>& rows);

// Appends a print job to the printer file, opened without waiting; a failure names the file.
FileResult appendPrintJob(const std::string& printerPath, const std::string& job);

// The line a print that failed shows: "Not printed: FILE: reason".
std::string notPrinted(const FileResult& failure);

} // namespace korvante
