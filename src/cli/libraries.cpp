#include "cli/libraries.h"

#include <sys/stat.h>

#include "cli/form_names.h"
#include "library/form_unit.h"

namespace korvante::cli {

bool openForms(Console& console, FormStore& forms, LibraryUse use) {
    settleUnits(console);
    const FileStatus status =
        use == LibraryUse::Read ? forms.openForReading(formLibrary) : forms.open(formLibrary);
    if (status.isOk()) return true;
    if (status == FileStatus::missing()) {
        console.message("no library here: " + formLibrary + " is missing; korvante import " +
                        "FILE makes one, as korvante without a command does");
        return false;
    }
    console.message(forms.failure(status).text());
    return false;
}

void settleUnits(Console& console) {
    if (!fileExists(fieldLibrary)) return;
    {
        FieldStore reading;
        if (!reading.openForReading(fieldLibrary).isOk() || !unitsOpen(reading)) return;
    }
    // Settling writes: a library the user may only read is read as it is.
    FieldStore fields;
    if (!fields.openExisting(fieldLibrary).isOk()) return;
    FormStore forms;
    if (!forms.open(formLibrary).isOk()) return;
    const FileStatus s = settleInterruptedUnits(forms, fields);
    if (s.isOk()) return;
    // The store that failed is the one that says why.
    const FileResult failed = fields.lastFailure().ok() ? forms.failure(s) : fields.failure(s);
    console.message("warning: a change cut short is not settled yet (" + failed.text() +
                    "); the next run settles it");
}

bool openFieldsIfAny(Console& console, FieldStore& fields, bool& opened) {
    opened = false;
    if (!fileExists(fieldLibrary)) return true;
    const FileStatus status = fields.openForReading(fieldLibrary);
    if (!status.isOk()) {
        console.message(fields.failure(status).text());
        return false;
    }
    opened = true;
    return true;
}

bool readForm(Console& console, FormStore& forms, const FormName& name, FormRecord& form) {
    form = FormRecord();
    form.name = name;
    const FileStatus status = forms.read(form);
    if (status.isOk()) return true;
    if (status.isInvalidKey())
        console.message(formLibrary + ": no form named " + quoted(name));
    else
        console.message(forms.failure(status).text());
    return false;
}

std::string quoted(const FormName& name) {
    return "\"" + commandLineName(name) + "\"";
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int lineBeyondScreen(const FormRecord& form) {
    constexpr std::size_t screenColumns = 80;
    for (int line = 3; line <= 22; ++line) {
        const std::string_view row = form.lines[static_cast<std::size_t>(line - 1)].view();
        const auto last = row.find_last_not_of(' ');
        if (last != std::string_view::npos && last >= screenColumns) return line;
    }
    return 0;
}

} // namespace korvante::cli
