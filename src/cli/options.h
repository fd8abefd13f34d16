#pragma once
// The options and operands of one subcommand. An option is --NAME, --NAME=VALUE or
// --NAME VALUE, or its one-letter form -X, -XVALUE or -X VALUE; "--" ends the options, so
// that an operand may start with "-". Options and operands may come in any order.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvante::cli {

struct OptionSpec {
    std::string_view name; // the long name, without "--"
    char letter = 0;       // the one-letter form, or 0
    bool takesValue = false;
    std::string_view value; // what the value is, for the help text ("FILE")
    std::string_view help;  // one line
};

struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options; // by long name; "" for a flag
    bool help = false;

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    // The value of the option, or nothing when it was not given.
    std::optional<std::string> value(std::string_view name) const;
};

struct [[nodiscard]] ArgumentsParse {
    std::optional<Arguments> arguments;
    std::string error; // otherwise what is wrong, e.g. "unknown option --colour"
};

// --help (and -h) is known to every subcommand.
ArgumentsParse parseArguments(std::span<const std::string> args,
                              std::span<const OptionSpec> options);

// The option lines of a help text, one an option, aligned.
std::string optionsHelp(std::span<const OptionSpec> options);

} // namespace korvante::cli
