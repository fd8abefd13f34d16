#pragma once
// One subcommand of the command line: its name, how it is called, its help and the function
// that runs it. Each subcommand declares its entry in its own file; commands.cpp lists them.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/console.h"
#include "cli/options.h"
#include "core/dialect.h"
#include "library/form_record.h"

namespace korvante::cli {

// One line of the command list in `korvante --help`: a way to call it and what it does.
struct Synopsis {
    std::string_view call; // "export NAME [-o FILE]"
    std::string_view does; // "the form as a form file (.kform)"
};

struct Command {
    std::string_view name;
    std::string_view usage; // the usage lines, "korvante [-C DIR] list"; more after "\n"
    std::span<const Synopsis> synopses;
    std::string_view description; // what it does, before the options
    std::span<const OptionSpec> options;
    bool takesFormNames = true; // its help says how a form name is written
    // Runs it in the working directory with its parsed arguments; the exit status.
    int (*run)(Console&, const Arguments&);
};

extern const Command listCommand;
extern const Command exportCommand;
extern const Command importCommand;
extern const Command generateCommand;
extern const Command deleteCommand;
extern const Command printCommand;
extern const Command tryCommand;

// Every subcommand, in the order `korvante --help` lists them.
std::span<const Command* const> commands();
// The subcommand of that name, or nullptr.
const Command* findCommand(std::string_view name);
// The text of `korvante NAME --help`.
std::string commandHelp(const Command& command);

// The one operand of a subcommand that takes a form name; nothing after the usage message
// (status 2) when there is not exactly one or it is no form name.
std::optional<FormName> nameOperand(Console& console, std::string_view subcommand,
                                    const Arguments& args);

// The dialect of a subcommand that generates: --dialect, else KORVANTE_DIALECT (classic when
// it is unset or empty); nothing after the usage message (status 2) when either names none.
std::optional<Dialect> dialectOperand(Console& console, std::string_view subcommand,
                                      const Arguments& args);

} // namespace korvante::cli
