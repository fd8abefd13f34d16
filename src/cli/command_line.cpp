#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "cli/commands.h"

namespace korvante::cli {

namespace {

struct Subcommand {
    std::string_view name;
    std::string_view usage;       // the lines after "Usage: "
    std::string_view description; // what it does, before the options
    std::vector<OptionSpec> options;
    int (*run)(Console&, const Arguments&);
};

constexpr std::string_view nameNote =
    "A form NAME is written as `korvante list` prints it: trailing spaces left off,\n"
    "a backslash as \\\\, other bytes outside printable ASCII, leading spaces and a\n"
    "leading - as \\xHH; typed letters such as \xC3\x96 are read as code page 437, as\n"
    "the painter reads them.\n";

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> all = {
        {"list",
         "korvante [-C DIR] list",
         "Prints the names of the forms in FORMIN.DAT in library order, one a line, as\n"
         "the other subcommands take them back.\n",
         {},
         runList},
        {"export",
         "korvante [-C DIR] export NAME [-o FILE]\n"
         "       korvante [-C DIR] export --all DIR",
         "Writes a form as a form file (.kform): its rows as the screen shows them, its\n"
         "generation parameters and its field records, one fact a line (docs/form-file.md).\n"
         "NAME goes to standard output, or to FILE; --all writes every form into DIR\n"
         "(made when missing), one file per form named after the form (capital letters,\n"
         "digits, _ and - as themselves, any other byte as %HH) and lists the files.\n",
         {{"output", 'o', true, "FILE", "write the form file to FILE, not standard output"},
          {"all", 0, false, "", "every form, into the directory DIR"}},
         runExport},
        {"import",
         "korvante [-C DIR] import [--replace] FILE...\n"
         "       korvante [-C DIR] import [--replace] --name NAME FILE",
         "Stores the forms of form files, with their parameters and field records, and of\n"
         "plain text files read as F4 reads them (the first 21 lines become lines 3 to\n"
         "23) under the name given with --name. A directory stands for the form files in\n"
         "it (NAME.kform, as export --all writes them). All forms of one call are stored,\n"
         "or none: a fault in a file is reported as FILE:LINE: and nothing is stored.\n"
         "FORMIN.DAT is made when missing.\n",
         {{"replace", 0, false, "", "replace forms that are already in the library"},
          {"name", 0, true, "NAME", "store the one FILE under NAME"}},
         runImport},
        {"generate",
         "korvante [-C DIR] generate NAME [--report] [--dialect classic|screen]\n"
         "                  [--skeleton FILE] [-o DIR] [--write-copybook]",
         "Generates the form as naming D does, without questions: the stored field names\n"
         "and parameters, or the defaults, created as D creates them. Writes the eight\n"
         "modules and, in screen mode, FORMOUT9.COB built from the skeleton: FILE, else\n"
         "the dialect's skeleton (FORMIN3, or FORMIN3S for the screen dialect) of the\n"
         "working directory, else the installed sample (a line on standard error says\n"
         "which). Lists the files written on standard output; what the compiler will\n"
         "reject goes to standard error as warnings, fields the screen dialect shows as\n"
         "text as notes. A form with text past column 80 (lines 3 to 22) is refused\n"
         "without --report, which screen mode would cut. With a copylib module named, its\n"
         "copybook is looked for where cobc looks (DIR, COB_COPY_DIR, COBCPY, cobc's own\n"
         "directory) and checked against the names the program uses; --write-copybook\n"
         "writes it into DIR first: the record layout the program declares itself without\n"
         "a copylib, with the FD when it is said to be in the copylib, never over a file.\n"
         "Exit status 1 when anything failed.\n",
         {{"report", 0, false, "", "report mode: 132 columns, no FORMOUT9.COB"},
          {"dialect", 0, true, "NAME",
           "classic or screen (a SCREEN SECTION); KORVANTE_DIALECT, else classic"},
          {"skeleton", 0, true, "FILE", "build FORMOUT9.COB from FILE"},
          {"output", 'o', true, "DIR", "write the files into DIR (made when missing)"},
          {"write-copybook", 0, false, "", "write the copylib module's copybook into DIR"}},
         runGenerate},
        {"delete",
         "korvante [-C DIR] delete NAME",
         "Deletes the form from FORMIN.DAT, as F5 does; its field records stay.\n",
         {},
         runDelete},
        {"print",
         "korvante [-C DIR] print NAME",
         "Appends the form to LPT1.PRN, as Y to the print question does.\n",
         {},
         runPrint},
        {"try",
         "korvante [-C DIR] try NAME [--dialect classic|screen] [--keep] [--skeleton FILE]",
         "Tries the form in one step, on this terminal: generates it as naming D does into\n"
         "a scratch directory of its own (korvante-try-XXXXXX under $TMPDIR, or /tmp) with\n"
         "the sample skeleton of the dialect, compiles it there with cobc -x and runs it\n"
         "there, so that its data file is made there too. Nothing in the working directory\n"
         "is written: FIELDIN.DAT is only read (default names in memory for what it does\n"
         "not hold; it is never made), FORMIN.DAT, the FORMOUT files and FORMOUT9.COB stay\n"
         "as they are. The scratch directory is removed at the end, and a message says\n"
         "where it was. The program gets COB_SCREEN_EXCEPTIONS=Y, COB_SCREEN_ESC=Y,\n"
         "COB_EXIT_WAIT=N and ESCDELAY=25 unless they are set, and not COB_FILE_PATH nor\n"
         "DD_name, dd_name or name for its data file's name. Exit status 1 when the form\n"
         "cannot be generated, cobc is missing (it comes with the Debian package\n"
         "gnucobol3), no scratch directory can be made, the program does not compile (cobc's\n"
         "messages and the generation's warnings are shown) or ends with another status\n"
         "than 0; 2 without a terminal.\n",
         {{"dialect", 0, true, "DIALECT", "classic or screen; KORVANTE_DIALECT, else classic"},
          {"keep", 0, false, "", "keep the scratch directory"},
          {"skeleton", 0, true, "FILE", "build FORMOUT9.COB from FILE, not the sample"},
          {"report", 0, false, "", "refused: report mode builds no complete program"}},
         runTry},
    };
    return all;
}

constexpr std::string_view topUsage = "usage: korvante [--help | --version | --dialect "
                                      "classic|screen] | korvante [-C DIR] SUBCOMMAND "
                                      "[ARGUMENT...]";

std::string helpOf(const Subcommand& s) {
    std::string text = "Usage: " + std::string(s.usage) + "\n" + std::string(s.description);
    if (s.name != "list") text += nameNote;
    // --help in the same column as the subcommand's own options.
    std::vector<OptionSpec> options = s.options;
    options.push_back({"help", 0, false, "", "show this text"});
    text += "Options:\n" + optionsHelp(options);
    return text;
}

void write(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

} // namespace

std::string_view subcommandsHelp() {
    return "With a subcommand it needs no terminal (but try), for scripts and make:\n"
           "  list                   the form names, one a line\n"
           "  export NAME [-o FILE]  the form as a form file (.kform)\n"
           "  export --all DIR       every form as a form file in DIR\n"
           "  import FILE...         store forms from form files or text files\n"
           "  generate NAME          the modules and FORMOUT9.COB, as naming D makes them\n"
           "  delete NAME            delete the form\n"
           "  print NAME             append the form to LPT1.PRN\n"
           "  try NAME               compile and run the form's program on this terminal\n"
           "  -C DIR                 work in DIR instead of the current directory\n"
           "`korvante SUBCOMMAND --help` tells more of each.\n";
}

int runCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                   bool progress) {
    Console console(out, err, progress);
    std::size_t at = 0;
    // -C DIR, as often as given, each relative to the one before.
    while (at < args.size() && args[at].starts_with("-C")) {
        std::string directory = args[at].substr(2);
        if (directory.empty()) {
            if (at + 1 == args.size()) {
                console.message("-C needs a directory");
                return exitUsage;
            }
            directory = args[++at];
        }
        if (::chdir(directory.c_str()) != 0)
            return console.fail("-C " + directory + ": " + std::strerror(errno));
        ++at;
    }
    if (at == args.size() || args[at].starts_with("-")) {
        write(err, std::string(topUsage) + "\n");
        return exitUsage;
    }
    const Subcommand* subcommand = nullptr;
    for (const Subcommand& s : subcommands())
        if (s.name == args[at]) subcommand = &s;
    if (subcommand == nullptr) {
        console.message("no subcommand \"" + args[at] + "\" (korvante --help lists them)");
        return exitUsage;
    }
    const std::span<const std::string> rest(args.begin() + static_cast<long>(at) + 1, args.end());
    ArgumentsParse parsed = parseArguments(rest, subcommand->options);
    if (!parsed.arguments) return console.usage(subcommand->name, parsed.error);
    if (parsed.arguments->help) {
        write(out, helpOf(*subcommand));
        return exitSuccess;
    }
    return subcommand->run(console, *parsed.arguments);
}

} // namespace korvante::cli
