// list, delete and print.

#include "cli/commands.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "library/form_operations.h"
#include "library/form_print.h"

namespace korvante::cli {

namespace {
// A relative name, so the print file belongs to the working directory, which -C may have changed.
const std::string printerFile = "LPT1.PRN";
} // namespace

std::optional<FormName> nameOperand(Console& console, std::string_view subcommand,
                                    const Arguments& args) {
    // Checked before front() below, which needs at least one operand. No operand and too many
    // differ only in the message.
    if (args.operands.size() != 1) {
        static_cast<void>(console.usage(subcommand, args.operands.empty() ? "a form name is needed"
                                                                          : "one form name only"));
        return std::nullopt;
    }
    NameReading reading = readCommandLineName(args.operands.front());
    if (!reading.name) static_cast<void>(console.usage(subcommand, reading.error));
    return reading.name;
}

int runList(Console& console, const Arguments& args) {
    if (!args.operands.empty()) return console.usage("list", "it takes no operands");
    FormStore forms;
    if (!openForms(console, forms, LibraryUse::Read)) return exitFailure;
    // The names straight out of the key index, without the forms: the memory does not grow
    // with the library, and the time little.
    std::string lines;
    const FileStatus status = forms.forEachName([&](const FormName& name) {
        lines += commandLineName(name);
        lines += '\n';
        // Tested after a name is added, so a block can run a little over 65536 bytes, but the text
        // in memory stays bounded however many names there are.
        if (lines.size() >= 65536) {
            console.data(lines);
            lines.clear();
        }
        return true;
    });
    console.data(lines);
    // The callback never stops the walk, so reaching the end is the normal outcome and any other
    // status is a failure.
    if (status.isEnd()) return console.finish(exitSuccess);
    // The names read before the failure are flushed first, then the failure is told. The result of
    // finish() can be dropped because the exit status is 1 either way.
    static_cast<void>(console.finish(exitSuccess));
    return console.fail(failureOf(forms, status));
}

int runDelete(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "delete", args);
    if (!name) return exitUsage;
    FormStore forms;
    if (!openForms(console, forms, LibraryUse::Write)) return exitFailure;
    const FileStatus status = forms.remove(*name);
    if (status.isOk()) return exitSuccess;
    // A missing form gets a message with its name; the other failures are worded from the store
    // and the status.
    if (status.isInvalidKey())
        return console.fail(formLibrary + ": no form named " + quoted(*name));
    return console.fail(failureOf(forms, status));
}

int runPrint(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "print", args);
    if (!name) return exitUsage;
    FormStore forms;
    if (!openForms(console, forms, LibraryUse::Read)) return exitFailure;
    FormRecord form;
    if (!readForm(console, forms, *name, form)) return exitFailure;
    // From here on only form is needed, so the library is not held open while the print file is
    // written.
    forms.close();
    // The rows the painter opens the form with, as the print question prints them.
    const FileResult printed =
        appendPrintJob(printerFile, printerStream(form.lines, formLineCount(form.lines)));
    if (!printed.ok()) return console.fail(notPrinted(printed));
    return exitSuccess;
}

} // namespace korvante::cli
