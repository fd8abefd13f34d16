/*
 * Parses a subcommand's words against its OptionSpec table and lays out the same table as help
 * text. parseArguments goes left to right once and stops at the first error, returning either the
 * arguments or a message. Options are stored under their long name however they were typed, so
 * lookups need only that name.
 */
#include "cli/options.h"

#include <algorithm>

namespace korvante::cli {

namespace {

// Letter 'o', name "output" and value "FILE" give "-o, --output FILE".
std::string shown(const OptionSpec& o) {
    std::string text = "--" + std::string(o.name);
    if (o.letter != 0) text = std::string{'-', o.letter} + ", " + text;
    if (o.takesValue) text += " " + std::string(o.value);
    return text;
}

} // namespace

std::optional<std::string> Arguments::value(std::string_view name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

ArgumentsParse parseArguments(std::span<const std::string> args,
                              std::span<const OptionSpec> options) {
    Arguments out;
    auto fail = [](std::string error) { return ArgumentsParse{std::nullopt, std::move(error)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The + 1 skips "--" itself; the rest is copied unexamined, so even "--help" is an
            // operand there.
            out.operands.insert(out.operands.end(), args.begin() + static_cast<long>(i) + 1,
                                args.end());
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            out.operands.push_back(arg); // "-" alone is an operand too
            continue;
        }
        // Parsing goes on after help, so a bad option later in the line still fails.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        const bool isLong = arg[1] == '-';
        const std::string_view body = std::string_view(arg).substr(isLong ? 2 : 1);
        const OptionSpec* known = nullptr;
        // Unset means no value was attached, while "--name=" sets an empty one, which a flag
        // refuses too.
        std::optional<std::string> inlineValue;
        std::string_view name = body;
        if (isLong) {
            // Only the first '=' splits: "--set=a=b" is name "set", value "a=b".
            if (auto eq = body.find('='); eq != std::string_view::npos) {
                name = body.substr(0, eq);
                inlineValue = std::string(body.substr(eq + 1));
            }
            for (const auto& o : options)
                if (o.name == name) known = &o;
        } else {
            for (const auto& o : options)
                if (o.letter != 0 && o.letter == body[0]) known = &o;
            // "-n5" gives "5" and "-n=5" gives "=5". Flags cannot be bundled: in "-ab" the "b" is
            // a value for a.
            if (body.size() > 1) inlineValue = std::string(body.substr(1));
        }
        const std::string given = isLong ? "--" + std::string(name) : arg.substr(0, 2);
        if (known == nullptr) return fail("unknown option " + given);
        if (!known->takesValue && inlineValue) return fail(given + " takes no value");
        // Checked by long name, so the short and long forms together count as twice.
        if (out.has(known->name)) return fail(given + " is given twice");
        std::string value;
        if (known->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next word whatever it looks like, even "--", and the increment keeps
                // the loop from parsing it again.
                value = args[++i];
            } else {
                return fail(given + " needs " + std::string(known->value));
            }
        }
        out.options.emplace(std::string(known->name), std::move(value));
    }
    return {std::move(out), {}};
}

std::string optionsHelp(std::span<const OptionSpec> options) {
    std::size_t width = 0;
    for (const auto& o : options) width = std::max(width, shown(o).size());
    std::string text;
    for (const auto& o : options) {
        const std::string left = shown(o);
        // width is the longest left part, so the subtraction cannot wrap; with width 17, a
        // 6-character entry gets 13 spaces.
        text +=
            "  " + left + std::string(width - left.size() + 2, ' ') + std::string(o.help) + "\n";
    }
    return text;
}

} // namespace korvante::cli
