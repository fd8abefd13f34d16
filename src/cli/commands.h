#pragma once
// The subcommands, each run in the working directory with its parsed arguments; each returns
// the exit status.

#include <optional>
#include <string_view>

#include "cli/console.h"
#include "cli/options.h"
#include "library/form_record.h"

namespace korvante::cli {

int runList(Console& console, const Arguments& args);
int runExport(Console& console, const Arguments& args);
int runImport(Console& console, const Arguments& args);
int runGenerate(Console& console, const Arguments& args);
int runDelete(Console& console, const Arguments& args);
int runPrint(Console& console, const Arguments& args);
// Needs the terminal: the program it builds runs there.
int runTry(Console& console, const Arguments& args);

// The one operand of a subcommand that takes a form name; nothing after the usage message
// (status 2) when there is not exactly one or it is no form name.
std::optional<FormName> nameOperand(Console& console, std::string_view subcommand,
                                    const Arguments& args);

} // namespace korvante::cli
