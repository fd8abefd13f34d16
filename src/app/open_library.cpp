#include "app/open_library.h"

#include <string>

#include "library/field_store.h"
#include "library/form_unit.h"

namespace korvante {

namespace {

Outcome unusable(const FormStore& forms, FileStatus status) {
    std::string message = forms.lastFailure().text();
    if (message.empty()) message = "FORMIN.DAT cannot be used (file status " + status.text() + ")";
    return Outcome{.next = Next::EndRun, .message = message, .exitStatus = 1};
}

} // namespace

Outcome openFormLibrary(Terminal& terminal, FormStore& forms) {
    FileStatus status = forms.open();
    if (status == FileStatus::missing()) {
        terminal.consoleWrite("I-O-STATUS = " + status.text());
        terminal.consoleReadLine(1);
        status = forms.create();
        if (!status.isOk()) return unusable(forms, status);
        status = forms.open();
    }
    if (!status.isOk()) return unusable(forms, status);
    // A form change cut short by a crash is settled before anything reads the records. A
    // failure leaves it for the next save or run; the generation reports a file it cannot use.
    bool open = false;
    {
        FieldStore reading;
        open = reading.openForReading().isOk() && unitsOpen(reading);
    }
    FieldStore fields;
    if (open && fields.openExisting().isOk())
        static_cast<void>(settleInterruptedUnits(forms, fields));
    return Outcome{.next = Next::MainMenu, .message = {}, .exitStatus = 0};
}

} // namespace korvante
