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
    if (FileResult r = openForms(console, forms, LibraryUse::Read); !r.ok()) return console.fail(r);
    // The names straight out of the key index, without the forms: the memory does not grow
    // with the library, and the time little.
    std::string lines;
    const FileStatus status = forms.forEachName([&](const FormName& name) {
        lines += commandLineName(name);
        lines += '\n';
        if (lines.size() >= 65536) {
            console.data(lines);
            lines.clear();
        }
        return true;
    });
    console.data(lines);
    if (status.isEnd()) return console.finish(exitSuccess);
    static_cast<void>(console.finish(exitSuccess));
    return console.fail(forms.failure(status));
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
