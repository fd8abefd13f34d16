// print: a form appended to the printer file, as Y to the print question does.

#include "cli/command.h"
#include "cli/libraries.h"
#include "core/file_names.h"
#include "library/form_print.h"

namespace korvante::cli {

namespace {

int runPrint(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "print", args);
    if (!name) return exitUsage;
    FormStore forms;
    if (FileResult r = openForms(console, forms, LibraryUse::Read); !r.ok()) return console.fail(r);
    FormRecord form;
    if (FileResult r = readForm(forms, *name, form); !r.ok()) return console.fail(r);
    forms.close();
    // The rows the painter opens the form with, as the print question prints them.
    const FileResult printed = appendPrintJob(std::string(file_names::printer),
                                              printerStream(form.lines, formLineCount(form.lines)));
    if (!printed.ok()) return console.fail(notPrinted(printed));
    return exitSuccess;
}

constexpr Synopsis synopses[] = {{"print NAME", "append the form to LPT1.PRN"}};

} // namespace

const Command printCommand = {
    .name = "print",
    .usage = "korvante [-C DIR] print NAME",
    .synopses = synopses,
    .description = "Appends the form to LPT1.PRN, as Y to the print question does.\n",
    .options = {},
    .run = runPrint,
};

} // namespace korvante::cli
