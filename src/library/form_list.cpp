#include "library/form_dialogs.h"

#include "core/fixed_text.h"

namespace korvante {

namespace {
constexpr int firstLine = 14;
constexpr int lastLine = 20;
constexpr int firstColumn = 5;
constexpr int columnStep = 10;
constexpr int lastColumn = 73; // a column past this (75) means the page is full
} // namespace

void formList(Terminal& terminal, FormStore& forms) {
    int line = firstLine;
    int column = firstColumn;
    FormName lowest;
    lowest.fill('\0');
    // "23": the library is empty. Any other failure is shown like that of a later record.
    FileStatus status = forms.startAfter(lowest);
    if (status.isInvalidKey()) return;
    // One record at a time, in key order. Any status but "00" ends the list: an end of file,
    // but also a failing read, which would otherwise deliver the same record for ever.
    FormRecord record;
    while (status.isOk() && (status = forms.readNext(record)).isOk()) {
        if (line > lastLine) {
            line = firstLine;
            column += columnStep;
            if (column > lastColumn) {
                terminal.consoleReadLine(1);
                terminal.clearFrom({firstLine, 1});
                column = firstColumn;
            }
        }
        terminal.show({line, column}, record.name.view());
        ++line;
    }
    // A list cut short by a damaged record says so below the names.
    if (!status.isEnd()) terminal.show({22, 1}, padded(forms.errorText(), 80));
}

} // namespace korvante
