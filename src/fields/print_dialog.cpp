#include "fields/print_dialog.h"

#include "library/form_print.h"

namespace korvante {

void printDialog(Terminal& terminal, const std::array<FormRow, 23>& rows, int lineCount,
                 const std::string& printerPath) {
    // A failed print is shown on line 24 and the question asked again, so the message is
    // seen before the next question clears the screen behind it; Enter (N) goes on.
    std::string problem;
    for (;;) {
        terminal.show(Pos{23, 5}, "Print Form? (Y/N)");
        terminal.clearFrom();
        if (!problem.empty()) terminal.show(Pos{24, 5}, problem);
        std::string answer = "N";
        terminal.accept(Pos{23, 26}, answer, 1, EntryStyle::Answer);
        if (answer == "N") return;
        if (answer != "Y") continue;
        const FileResult printed = appendPrintJob(printerPath, printerStream(rows, lineCount));
        if (printed.ok()) return;
        problem = notPrinted(printed);
    }
}

} // namespace korvante
