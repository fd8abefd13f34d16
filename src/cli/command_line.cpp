/*
 * Interprets the arguments of the whole program and decides what happens: show a text, run a
 * subcommand, or tell the caller to start the interactive painter. parseGlobals reads the options
 * up to the command word, and the rest goes to the help or to the command's own option parser.
 * Help and version are answered first, then the working directory is changed, then the command is
 * looked up and run. Errors are written where they are found, and the result carries only a status
 * or the interactive choice with its dialect.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "cli/command.h"
#include "core/pending_file.h"
#include "core/quoting.h"

namespace korvante::cli {

namespace {

constexpr std::string_view usageText =
    "usage: korvante [-C DIR] [--dialect classic|screen]\n"
    "       korvante [-C DIR] [--dialect classic|screen] COMMAND [ARGS]\n"
    "       korvante help [COMMAND] | -h | --help | -V | --version\n";

constexpr std::string_view aboutText =
    "COBOL Screen designer & Code generator, version " KORVANTE_VERSION ".\n"
    "Without a command it paints data-entry forms on an 80 x 25 terminal, keeps them\n"
    "in FORMIN.DAT and generates COBOL source for them, all in the current directory.\n"
    "In the painter, F12 (or Ctrl-F) marks what the generation will take as fields:\n"
    "numeric fields in red, alphanumeric fields in magenta (on a terminal without\n"
    "colours in reverse video and underlined); press it again to take the marks off;\n"
    "a field with attributes is marked in the bright shade (bold).\n"
    "F11 (or Ctrl-A) asks the attributes of the field under the cursor on lines 23\n"
    "to 25: colours, highlight, required, uppercase, secure, a range or a list of\n"
    "values, a help line and a default; Enter keeps each answer, F9 goes back and\n"
    "Esc keeps them all; they are stored with the form.\n"
    "F5 tries the program just generated, at the summary of a generation in screen\n"
    "mode: it is compiled with cobc -x and run in a scratch directory of its own,\n"
    "then the summary is back; korvante try NAME does the same for a stored form.\n";

constexpr std::string_view optionsText =
    "Options:\n"
    "  -C DIR              work in DIR instead of the current directory (given again:\n"
    "                      relative to the one before)\n"
    "  --dialect classic   generate positional DISPLAY and ACCEPT statements into the\n"
    "                      skeleton FORMIN3 (the default, or what KORVANTE_DIALECT\n"
    "                      says)\n"
    "  --dialect screen    generate a GnuCOBOL SCREEN SECTION into the skeleton\n"
    "                      FORMIN3S: numbers are typed with sign, decimal point and\n"
    "                      commas; generate and try take it as their own --dialect,\n"
    "                      the other commands do not need it\n"
    "  -h, --help          show this text (korvante help COMMAND: a command's text)\n"
    "  -V, --version       show the version\n"
    "  --                  the end of the options: what follows is the command\n";

constexpr std::string_view versionText = "korvante version " KORVANTE_VERSION "\n";

// Builds the help text afresh from the command table, so a new subcommand shows up through its
// synopses without a change here.
std::string programHelp() {
    std::string text = std::string(usageText) + "\n" + std::string(aboutText) +
                       "\nCommands (they need no terminal, except try):\n";
    // The first pass finds the longest call, the second pads each one to it plus two spaces: with
    // a width of 20, a call of 4 characters is followed by 18 blanks. As width is the maximum, the
    // unsigned subtraction cannot wrap.
    std::size_t width = 0;
    for (const Command* c : commands())
        for (const Synopsis& s : c->synopses) width = std::max(width, s.call.size());
    for (const Command* c : commands())
        for (const Synopsis& s : c->synopses)
            text += "  " + std::string(s.call) + std::string(width - s.call.size() + 2, ' ') +
                    std::string(s.does) + "\n";
    text += "`korvante help COMMAND` (or korvante COMMAND --help) tells more of each.\n\n";
    return text + std::string(optionsText);
}

// Writes the whole text; 1 after the message when it could not (a full disk, a closed pipe).
int show(Console& console, std::FILE* out, std::string_view text) {
    // Cleared so that an older error is not taken for this one. The first error is kept, because
    // the flush may set errno again.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = errno;
    // Buffered text may reach the disk or pipe only here, so a full fwrite alone does not prove
    // success. A failed flush also sets the stream's error flag, which the next test reads.
    if (std::fflush(out) != 0 && error == 0) error = errno;
    if (written && std::ferror(out) == 0) return exitSuccess;
    // EIO stands in when the stream failed without setting errno.
    return console.fail(std::string("standard output: ") + std::strerror(error != 0 ? error : EIO));
}

// A usage error of the program's own arguments: the message, then the usage lines.
int usageError(Console& console, std::FILE* err, std::string_view text) {
    console.message(text);
    std::fwrite(usageText.data(), 1, usageText.size(), err);
    std::fflush(err);
    return exitUsage;
}

// An argument as a message quotes it.
std::string quotedArgument(std::string_view arg) {
    return "\"" + withoutControls(arg) + "\"";
}

// What comes before the command.
struct Globals {
    std::vector<std::string> directories; // -C, in order
    std::optional<Dialect> dialect;
    bool help = false;
    bool version = false;
    // With no command word this equals args.size(), which makes the remaining arguments an empty
    // range.
    std::size_t command = 0; // the index of the command word, or args.size()
};

// The options before the command; nothing after the usage message.
std::optional<Globals> parseGlobals(Console& console, std::FILE* err,
                                    const std::vector<std::string>& args) {
    // Reading stops at the first word that is not an option, so in "-C data list --help" the
    // --help belongs to list and is not seen here.
    Globals g;
    std::size_t at = 0;
    for (; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (arg == "--") {
            // Steps over the "--" itself; the word after it is the command even if it starts with
            // a dash.
            ++at;
            break;
        }
        // An empty argument or a lone "-" is no option and ends the loop as the command word.
        if (arg.size() < 2 || arg[0] != '-') break;
        if (arg.starts_with("-C")) {
            // "-Cdata" and "-C data" mean the same: what follows the two letters is the directory,
            // and only when nothing follows is the next word taken.
            std::string directory = arg.substr(2);
            if (directory.empty()) {
                if (at + 1 == args.size()) {
                    console.message("-C needs a directory");
                    return std::nullopt;
                }
                directory = args[++at];
            }
            g.directories.push_back(directory);
        } else if (arg == "--dialect" || arg.starts_with("--dialect=")) {
            std::string value;
            // "--dialect" has 9 characters, so anything longer is the "=" form with its value from
            // position 10. "--dialect=" gives an empty value, which goes on to parseDialect and
            // does not take the next word.
            if (arg.size() > 9) {
                value = arg.substr(10);
            } else if (at + 1 < args.size()) {
                value = args[++at];
            } else {
                static_cast<void>(usageError(console, err, "--dialect needs classic or screen"));
                return std::nullopt;
            }
            // Unlike -C, which adds up, a second dialect is refused even when it repeats the
            // first.
            if (g.dialect) {
                static_cast<void>(usageError(console, err, "--dialect is given twice"));
                return std::nullopt;
            }
            g.dialect = parseDialect(value);
            if (!g.dialect) {
                console.message("unknown dialect " + quotedArgument(value) +
                                "; use classic or screen");
                return std::nullopt;
            }
        } else if (arg == "-h" || arg == "--help") {
            // Only noted, so that the later options are still checked and a clash with --version
            // can be reported.
            g.help = true;
        } else if (arg == "-V" || arg == "--version") {
            g.version = true;
        } else {
            static_cast<void>(usageError(console, err, "unknown option " + arg));
            return std::nullopt;
        }
    }
    g.command = at;
    return g;
}

// korvante help [COMMAND], and --help COMMAND.
int runHelp(Console& console, std::FILE* out, std::span<const std::string> operands) {
    // Without an operand the program's own help is shown, with one that command's; more than one
    // is a usage error.
    if (operands.empty()) return show(console, out, programHelp());
    if (operands.size() > 1) return console.usage("help", "one command only");
    const Command* command = findCommand(operands.front());
    if (command == nullptr) {
        console.message("no command " + quotedArgument(operands.front()) +
                        " (korvante --help lists them)");
        return exitUsage;
    }
    return show(console, out, commandHelp(*command));
}

} // namespace

CommandLineEnd runCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                              bool progress) {
    Console console(out, err, progress);
    const std::optional<Globals> globals = parseGlobals(console, err, args);
    if (!globals) return {.status = exitUsage};
    // A view into args, not a copy, so args has to stay unchanged while the command runs.
    const std::span<const std::string> rest(args.begin() + static_cast<long>(globals->command),
                                            args.end());
    // Help and version are settled before any directory change, so they work even when a -C
    // directory does not exist.
    if (globals->help && globals->version)
        return {.status = usageError(console, err, "--help or --version, not both")};
    if (globals->help) return {.status = runHelp(console, out, rest)};
    if (globals->version) {
        if (!rest.empty())
            return {.status = usageError(console, err, "--version takes no arguments")};
        return {.status = show(console, out, versionText)};
    }
    if (!rest.empty() && rest.front() == "help")
        return {.status = runHelp(console, out, rest.subspan(1))};

    // Each -C relative to the one before; the interactive program runs there too.
    for (const std::string& directory : globals->directories)
        if (::chdir(directory.c_str()) != 0)
            return {.status =
                        console.fail("-C " + shownName(directory) + ": " + std::strerror(errno))};
    // No command means the interactive program. It is not started here: the caller gets the flag
    // and the dialect, with the working directory already changed.
    if (rest.empty()) {
        // An explicit option wins, and the environment is then not read at all, so a bad value
        // there does no harm.
        if (globals->dialect) return {.interactive = true, .dialect = *globals->dialect};
        const char* chosen = std::getenv(dialectVariable.data());
        const std::optional<Dialect> fromEnvironment = defaultDialect(chosen);
        // An unset variable yields the default dialect, so an empty result means that chosen
        // points to a name that is not known.
        if (!fromEnvironment) {
            console.message("unknown dialect " + withoutControls(chosen) + " in " +
                            std::string(dialectVariable) + "; use classic or screen");
            return {.status = exitUsage};
        }
        return {.interactive = true, .dialect = *fromEnvironment};
    }

    // KORVANTE_DIALECT is not examined on this path; a command that generates looks it up for
    // itself.
    const Command* command = findCommand(rest.front());
    if (command == nullptr) {
        console.message("no subcommand " + quotedArgument(rest.front()) +
                        " (korvante --help lists them)");
        return {.status = exitUsage};
    }
    // The command's own option table decides what is accepted; the command word itself is left
    // out.
    ArgumentsParse parsed = parseArguments(rest.subspan(1), command->options);
    if (!parsed.arguments) return {.status = console.usage(command->name, parsed.error)};
    Arguments& arguments = *parsed.arguments;
    // Answered before the command is run, so asking for help touches no library. A mistake in the
    // arguments has already been reported by then.
    if (arguments.help) return {.status = show(console, out, commandHelp(*command))};
    // The dialect given before the command is the command's own, unless it names one itself;
    // a command that generates nothing does not need it.
    if (globals->dialect && !arguments.has("dialect"))
        for (const OptionSpec& o : command->options)
            if (o.name == "dialect")
                arguments.options.emplace("dialect", std::string(dialectName(*globals->dialect)));
    // A subcommand stopped by a signal leaves none of its pending output files behind.
    removePendingFilesOnStopSignals();
    // Runs in the directory reached through the -C options, and its return value becomes the exit
    // status unchanged.
    return {.status = command->run(console, arguments)};
}

} // namespace korvante::cli
