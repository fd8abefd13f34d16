#include "cli/libraries.h"

#include <sys/stat.h>

#include "cli/form_names.h"

namespace korvante::cli {

std::string failureOf(const FormStore& forms, FileStatus status) {
    return forms.failureText(status);
}

bool openForms(Console& console, FormStore& forms, LibraryUse use) {
    const FileStatus status =
        use == LibraryUse::Read ? forms.openForReading(formLibrary) : forms.open(formLibrary);
    if (status.isOk()) return true;
    if (status == FileStatus::missing()) {
        console.message("no library here: " + formLibrary + " is missing; korvante import " +
                        "FILE makes one, as korvante without a command does");
        return false;
    }
    console.message(failureOf(forms, status));
    return false;
}

bool openFieldsIfAny(Console& console, FieldStore& fields, bool& opened) {
    opened = false;
    if (!fileExists(fieldLibrary)) return true;
    const FileStatus status = fields.openForReading(fieldLibrary);
    if (!status.isOk()) {
        console.message(fields.failureText(status));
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
        console.message(failureOf(forms, status));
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
