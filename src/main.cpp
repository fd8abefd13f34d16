// Arguments, terminal set-up and restore, and the run of the application. The terminal is
// given back in its normal state on every way out before anything is printed. With a
// subcommand the command line for scripts runs instead, and curses is never started.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "cli/command_line.h"
#include "core/dialect.h"
#include "core/pending_file.h"
#include "core/stop_request.h"
#include "terminal/curses_backend.h"
#include "terminal/terminal.h"

namespace {

constexpr std::string_view helpText =
    "Usage: korvante\n"
    "       korvante [-C DIR] SUBCOMMAND [ARGUMENT...]\n"
    "COBOL Screen designer & Code generator, version " KORVANTE_VERSION ".\n"
    "Paints data-entry forms on an 80 x 25 terminal, keeps them in FORMIN.DAT and\n"
    "generates COBOL source for them, all in the current directory.\n"
    "In the painter, F12 (or Ctrl-F) marks what the generation will take as fields:\n"
    "numeric fields in red, alphanumeric fields in magenta (on a terminal without\n"
    "colours in reverse video and underlined); press it again to take the marks off.\n"
    "At the summary of a generation in screen mode, F5 tries the program just generated:\n"
    "it is compiled with cobc -x and run in a scratch directory of its own, then the\n"
    "summary is back; korvante try NAME does the same for a stored form.\n"
    "%SUBCOMMANDS%"
    "  --dialect classic  generate positional DISPLAY and ACCEPT statements into the\n"
    "                     skeleton FORMIN3 (the default, or what KORVANTE_DIALECT says)\n"
    "  --dialect screen   generate a GnuCOBOL SCREEN SECTION into the skeleton FORMIN3S:\n"
    "                     numbers are typed with sign, decimal point and commas\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

constexpr std::string_view versionText = "korvante version " KORVANTE_VERSION "\n";

void print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

struct RunEnd {
    int status = 0;
    int signal = 0; // the signal that ended the run, or 0
};

// The run ends before anything is printed, with the terminal restored and the library closed.
RunEnd run(korvante::Dialect dialect) {
    std::string error;
    auto backend = korvante::CursesBackend::open(error);
    if (!backend) {
        print(stderr, "korvante: " + error + "\n");
        return {2, 0};
    }
    korvante::Terminal terminal(*backend);
    std::string message;
    RunEnd end;
    try {
        korvante::Outcome outcome = korvante::runApplication(terminal, dialect);
        message = outcome.message;
        end.status = outcome.exitStatus;
    } catch (const korvante::TerminalClosed&) {
        if (int sig = backend->stopSignal()) {
            end = {128 + sig, sig};
        } else {
            message = "korvante: the input has ended";
            end.status = 1;
        }
    } catch (const std::exception& e) {
        message = std::string("korvante: ") + e.what();
        end.status = 1;
    }
    backend->restore();
    if (!message.empty()) print(stderr, message + "\n");
    return end;
}

} // namespace

int main(int argc, char** argv) {
    korvante::Dialect dialect = korvante::Dialect::Classic;
    if (argc == 1) {
        const char* chosen = std::getenv(korvante::dialectVariable.data());
        const auto fromEnvironment = korvante::defaultDialect(chosen);
        if (!fromEnvironment) {
            print(stderr, "korvante: unknown dialect " + std::string(chosen) + " in " +
                              std::string(korvante::dialectVariable) + "; use classic or screen\n");
            return 2;
        }
        dialect = *fromEnvironment;
    } else if (argc == 3 && std::string_view(argv[1]) == "--dialect") {
        const auto chosen = korvante::parseDialect(argv[2]);
        if (!chosen) {
            print(stderr, "korvante: unknown dialect " + std::string(argv[2]) +
                              "; use classic or screen\n");
            return 2;
        }
        dialect = *chosen;
    } else if (argc > 1) {
        std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            std::string help(helpText);
            const std::string_view mark = "%SUBCOMMANDS%";
            help.replace(help.find(mark), mark.size(), korvante::cli::subcommandsHelp());
            print(stdout, help);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            print(stdout, versionText);
            return 0;
        }
        // A subcommand stopped by a signal leaves none of its pending output files behind.
        korvante::removePendingFilesOnStopSignals();
        return korvante::cli::runCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                             stdout, stderr, isatty(STDERR_FILENO) != 0);
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        print(stderr, "korvante: standard input and output must be a terminal\n");
        return 2;
    }
    const RunEnd end = run(dialect); // the back-end is gone: the signal handlers are the old ones
    if (end.signal != 0) korvante::endBySignal(end.signal, end.status);
    return end.status;
}
