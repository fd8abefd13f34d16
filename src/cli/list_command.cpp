// list: the names of the forms, one a line, as the other subcommands take them back.

#include "cli/command.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "library/form_operations.h"

namespace korvante::cli {

namespace {

int runList(Console& console, const Arguments& args) {
    if (!args.operands.empty()) return console.usage("list", "it takes no operands");
    FormStore forms;
    if (!openForms(console, forms)) return exitFailure;
    // One name at a time, straight out: the memory does not grow with the library.
    const FileStatus status = forEachFormName(
        forms, [&](const FormName& name) { console.dataLine(commandLineName(name)); });
    if (status.isEnd()) return console.finish(exitSuccess);
    static_cast<void>(console.finish(exitSuccess));
    return console.fail(failureOf(forms, status));
}

constexpr Synopsis synopses[] = {{"list", "the form names, one a line"}};

} // namespace

const Command listCommand = {
    .name = "list",
    .usage = "korvante [-C DIR] list",
    .synopses = synopses,
    .description = "Prints the names of the forms in FORMIN.DAT in library order, one a line, as\n"
                   "the other subcommands take them back.\n",
    .options = {},
    .takesFormNames = false,
    .run = runList,
};

} // namespace korvante::cli
