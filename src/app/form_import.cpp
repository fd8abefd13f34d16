#include "app/form_dialogs.h"

#include "library/form_operations.h"

namespace korvante {

namespace {

using ImportFileName = Fixed<28>;

enum class Step {
    ModuleName,
    FileName,
    Load,
    Done
};

struct Import {
    Import(Terminal& t, FormStore& f, FormName& n) : terminal(t), forms(f), name(n) {}

    Terminal& terminal;
    FormStore& forms;
    FormName& name;
    FormRecord record;
    ImportFileName fileName;
    TextForm text;
    bool replacing = false;

    Step askModuleName() {
        terminal.show({16, 5}, "Enter New Module name     ");
        name = FormName();
        record = FormRecord();
        replacing = false;
        KeyCode key = terminal.accept({16, 28}, name, EntryStyle::Name);
        terminal.clearFrom({17, 1});
        if (key == KeyCode::F9 || key == KeyCode::Esc) return Step::Done;
        // An all-space name is a valid key like any other.
        record.name = name;
        if (!forms.read(record).isOk()) return Step::FileName;
        terminal.show({20, 2}, "Module is already on file -- Do you wish ");
        terminal.show(" to continue and overwrite? (Y/N)");
        terminal.clearFrom();
        // Only the letter decides; the key that ends the answer has no meaning.
        Fixed<1> answer("N");
        terminal.accept({20, 78}, answer, EntryStyle::Answer);
        if (answer.view() != "Y") return Step::ModuleName;
        replacing = true;
        return Step::FileName;
    }

    Step askFileName() {
        terminal.show({17, 5}, "Enter Name of Input file from PC");
        terminal.clearFrom();
        fileName = ImportFileName();
        KeyCode key = terminal.accept({17, 38}, fileName, EntryStyle::Name);
        if (key == KeyCode::F9 || key == KeyCode::Esc) return Step::Done;
        std::string path = fileName.str();
        path.erase(path.find_last_not_of(' ') + 1);
        text = readTextForm(path);
        if (text.openStatus.isOk()) return Step::Load;
        showFileError("ERROR ON OPEN OF FILE ", text.openStatus.text());
        return Step::ModuleName;
    }

    void showFileError(std::string_view message, const std::string& status) {
        terminal.show({20, 5}, message);
        terminal.show(fileName.view());
        terminal.show(" = ");
        terminal.show(padded(status, 2));
        terminal.clearFrom();
    }

    // The first lines of the file, read when it was opened, become form lines 3 to 23.
    Step load() {
        // A read that broke off is not the end of the file: storing what came so far would
        // pass a truncated form for a good one. The library stays as it was.
        if (text.readFailed) {
            showFileError("ERROR ON READ OF FILE ", "30");
            return Step::ModuleName;
        }
        record = FormRecord();
        record.lines = text.lines;
        record.name = name;
        // A replaced form is overwritten in one step, once the new one has been read.
        FileStatus status = storeForm(forms, record, replacing);
        if (!status.isOk()) {
            terminal.show({20, 5}, forms.lastFailure().text());
            terminal.clearFrom();
            terminal.consoleReadLine(1);
        }
        return Step::Done;
    }
};

} // namespace

void formImport(Terminal& terminal, FormStore& forms, FormName& name) {
    Import import(terminal, forms, name);
    Step step = Step::ModuleName;
    while (step != Step::Done) {
        switch (step) {
        case Step::ModuleName:
            step = import.askModuleName();
            break;
        case Step::FileName:
            step = import.askFileName();
            break;
        case Step::Load:
            step = import.load();
            break;
        case Step::Done:
            break;
        }
    }
}

} // namespace korvante
