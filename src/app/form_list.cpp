#include "app/form_dialogs.h"

#include "core/fixed_text.h"
#include "library/form_operations.h"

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
    const FileStatus status = forEachFormName(forms, [&](const FormName& name) {
        if (line > lastLine) {
            line = firstLine;
            column += columnStep;
            if (column > lastColumn) {
                terminal.consoleReadLine(1);
                terminal.clearFrom({firstLine, 1});
                column = firstColumn;
            }
        }
        terminal.show({line, column}, name.view());
        ++line;
    });
    // A list cut short by a damaged record says so below the names.
    if (!status.isEnd()) terminal.show({22, 1}, padded(forms.lastFailure().text(), 80));
}

} // namespace korvante
