#include "app/form_dialogs.h"

#include "library/field_store.h"
#include "library/form_operations.h"
#include "library/form_unit.h"

namespace korvante {

namespace {

enum class Step {
    OldName,
    NewName,
    Done
};

// A failure other than the ones the dialogue answers itself (a damaged library, a full disk)
// is shown in the message line, so that it is never taken for a copy that worked.
void showFailure(Terminal& terminal, const std::string& failure) {
    terminal.show({20, 5}, failure);
    terminal.clearFrom();
}

void showFailure(Terminal& terminal, const FormStore& forms) {
    showFailure(terminal, forms.lastFailure().text());
}

Step askOldName(Terminal& terminal, FormStore& forms, FormName& name, FormRecord& record) {
    KeyCode key = terminal.accept({15, 29}, name, EntryStyle::Name);
    if (key == KeyCode::F9 || key == KeyCode::Esc || name.blank()) return Step::Done;
    record.name = name;
    terminal.clearFrom({20, 1});
    FileStatus status = forms.read(record);
    if (status.isOk()) return Step::NewName;
    if (status.isInvalidKey())
        terminal.show({20, 5}, "NAME NOT FOUND");
    else
        showFailure(terminal, forms);
    return Step::OldName;
}

Step askNewName(Terminal& terminal, FormStore& forms, FormName& name, FormRecord& record) {
    // Esc has no meaning here: it goes on like Enter.
    KeyCode key = terminal.accept({15, 41}, name, EntryStyle::Name);
    terminal.clearFrom({20, 1});
    // The entry opens empty, so F9 is tested first: otherwise it could never go back.
    if (key == KeyCode::F9) return Step::OldName;
    if (name.blank()) return Step::Done;
    // The 23 lines read for the old name are stored under the new one, with the attributes of
    // its fields; without FIELDIN.DAT the form alone, as before any attribute.
    FieldStore fields;
    FileStatus status = fields.openExisting();
    if (!status.isOk() && status != FileStatus::missing()) {
        showFailure(terminal, fields.failure(status).text());
        return Step::NewName;
    }
    FileResult failure;
    status = copyFormWithAttributes(forms, fields, record, name, failure);
    if (status.isOk()) return Step::Done;
    if (status.isInvalidKey())
        terminal.show({20, 5}, "NAME ALREADY ON FILE");
    else
        showFailure(terminal, failure.text());
    return Step::NewName;
}

} // namespace

void formCopy(Terminal& terminal, FormStore& forms, FormName& name) {
    terminal.show({14, 28}, "Old Name    New Name");
    terminal.clearFrom();
    FormRecord record;
    Step step = Step::OldName;
    while (step != Step::Done) {
        step = step == Step::OldName ? askOldName(terminal, forms, name, record)
                                     : askNewName(terminal, forms, name, record);
    }
}

} // namespace korvante
