/*
 * Opens the form and field libraries for a subcommand and turns the stores' statuses into results
 * fit to print. openForms lets settleUnits finish interrupted changes through stores of its own
 * before it opens the caller's store. Lookups then go through readForm, which leaves the wording
 * of a failure to formResult.
 */
#include "cli/libraries.h"

#include <sys/stat.h>

#include "cli/form_names.h"
#include "library/form_unit.h"

namespace korvante::cli {

FileResult openForms(Console& console, FormStore& forms, LibraryUse use) {
    // Comes first so that the writable stores inside settleUnits are gone before the caller's
    // store opens the same library.
    settleUnits(console);
    const FileStatus status =
        use == LibraryUse::Read ? forms.openForReading(formLibrary) : forms.open(formLibrary);
    if (status.isOk()) return FileResult::done();
    // The line says what to do, so it does not start with the file.
    if (status == FileStatus::missing())
        return FileResult::failure({},
                                   "no library here: " + formLibrary +
                                       " is missing; korvante import FILE makes one, as "
                                       "korvante without a command does",
                                   status);
    return forms.failure(status);
}

void settleUnits(Console& console) {
    if (!fileExists(fieldLibrary)) return;
    {
        // This store only looks for open units; its block ends before the file is opened again for
        // writing.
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

FileResult openFieldsIfAny(FieldStore& fields, bool& opened) {
    // Set before any return: a missing file also gives a done result, so callers must test opened
    // as well.
    opened = false;
    if (!fileExists(fieldLibrary)) return FileResult::done();
    const FileStatus status = fields.openForReading(fieldLibrary);
    if (!status.isOk()) return fields.failure(status);
    opened = true;
    return FileResult::done();
}

FileResult readForm(FormStore& forms, const FormName& name, FormRecord& form) {
    // Clears what an earlier read left; the name set next is the key that read looks up.
    form = FormRecord();
    form.name = name;
    return formResult(forms, name, forms.read(form));
}

FileResult formResult(FormStore& forms, const FormName& name, FileStatus status) {
    if (status.isOk()) return FileResult::done();
    if (status.isInvalidKey())
        return FileResult::failure(formLibrary, "no form named " + quoted(name), status);
    return forms.failure(status);
}

std::string quoted(const FormName& name) {
    return "\"" + commandLineName(name) + "\"";
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as existing and the later open
    // reports it. Any lstat error counts as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

int lineBeyondScreen(const FormRecord& form) {
    constexpr std::size_t screenColumns = 80;
    for (int line = 3; line <= 22; ++line) {
        const std::string_view row = form.lines[static_cast<std::size_t>(line - 1)].view();
        const auto last = row.find_last_not_of(' ');
        // last counts from 0: text ending in column 80 has last 79 and passes, column 81 gives 80
        // and is returned. A blank row gives npos, which would otherwise compare as beyond the
        // screen.
        if (last != std::string_view::npos && last >= screenColumns) return line;
    }
    return 0;
}

} // namespace korvante::cli
