// delete: a form taken out of the library, as F5 does.

#include "cli/command.h"
#include "cli/libraries.h"

namespace korvante::cli {

namespace {

int runDelete(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "delete", args);
    // nameOperand has already printed the usage message, so only the status is left to return.
    if (!name) return exitUsage;
    FormStore forms;
    if (FileResult r = openForms(console, forms, LibraryUse::Write); !r.ok())
        return console.fail(r);
    // The removal runs first, as an argument; formResult then gets its status together with the
    // store and the name.
    if (FileResult r = formResult(forms, *name, forms.remove(*name)); !r.ok())
        return console.fail(r);
    return exitSuccess;
}

constexpr Synopsis synopses[] = {{"delete NAME", "delete the form"}};

} // namespace

// The designated initializers must keep the order in which Command declares its members.
const Command deleteCommand = {
    .name = "delete",
    .usage = "korvante [-C DIR] delete NAME",
    .synopses = synopses,
    .description = "Deletes the form from FORMIN.DAT, as F5 does; its field records and\n"
                   "attributes stay.\n",
    .options = {},
    .run = runDelete,
};

} // namespace korvante::cli
