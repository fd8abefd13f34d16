/*
 * Finds subcommands by name, puts together their help and reads two kinds of argument for them, a
 * form name and a dialect. The help is made from the fields of a Command alone. The two argument
 * readers print the usage message themselves before they return nothing, so their caller has only
 * to return the usage status.
 */
#include <array>
#include <cstdlib>

#include "cli/command.h"
#include "cli/form_names.h"

namespace korvante::cli {

namespace {

constexpr std::string_view formNameNote =
    "A form NAME is written as `korvante list` prints it: trailing spaces left off,\n"
    "a backslash as \\\\, other bytes outside printable ASCII, leading spaces and a\n"
    "leading - as \\xHH; typed letters such as \xC3\x96 are read as code page 437, as\n"
    "the painter reads them.\n";

// The size is written out: with fewer entries than it says, the array would end in null pointers,
// which findCommand dereferences.
constexpr std::array<const Command*, 7> all = {&listCommand,     &exportCommand, &importCommand,
                                               &generateCommand, &deleteCommand, &printCommand,
                                               &tryCommand};

} // namespace

std::span<const Command* const> commands() {
    return all;
}

const Command* findCommand(std::string_view name) {
    for (const Command* c : all)
        if (c->name == name) return c;
    return nullptr;
}

std::string commandHelp(const Command& command) {
    std::string text = "usage: ";
    // The usage lines after the first stand under it.
    for (char c : command.usage) {
        text += c;
        // Seven spaces are the width of "usage: ", so the second usage line of export starts right
        // under its first.
        if (c == '\n') text += "       ";
    }
    text += "\n\n" + std::string(command.description);
    if (command.takesFormNames) text += "\n" + std::string(formNameNote);
    // --help in the same column as the subcommand's own options.
    std::vector<OptionSpec> options(command.options.begin(), command.options.end());
    options.push_back({"help", 'h', false, "", "show this text"});
    text += "\nOptions:\n" + optionsHelp(options);
    return text;
}

std::optional<FormName> nameOperand(Console& console, std::string_view subcommand,
                                    const Arguments& args) {
    if (args.operands.size() != 1) {
        // The status usage() returns is dropped, since the empty result already stands for it.
        static_cast<void>(console.usage(subcommand, args.operands.empty() ? "a form name is needed"
                                                                          : "one form name only"));
        return std::nullopt;
    }
    NameReading reading = readCommandLineName(args.operands.front());
    if (!reading.name) static_cast<void>(console.usage(subcommand, reading.error));
    return reading.name;
}

std::optional<Dialect> dialectOperand(Console& console, std::string_view subcommand,
                                      const Arguments& args) {
    // The option wins: when it is given the environment is not looked at, so a bad value there
    // does not matter.
    if (auto d = args.value("dialect")) {
        const auto parsed = parseDialect(*d);
        if (!parsed)
            static_cast<void>(console.usage(subcommand, "--dialect takes classic or screen"));
        return parsed;
    }
    const auto fromEnvironment = defaultDialect(std::getenv(dialectVariable.data()));
    if (!fromEnvironment)
        static_cast<void>(console.usage(subcommand, "KORVANTE_DIALECT takes classic or screen"));
    return fromEnvironment;
}

} // namespace korvante::cli
