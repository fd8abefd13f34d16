// Arguments, terminal set-up and restore, and the run of the application. The terminal is
// given back in its normal state on every way out before anything is printed.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/application.h"
#include "core/dialect.h"
#include "terminal/curses_backend.h"
#include "terminal/terminal.h"

namespace {

constexpr std::string_view helpText =
    "Usage: korvante\n"
    "COBOL Screen designer & Code generator, version 1.00.\n"
    "Paints data-entry forms on an 80 x 25 terminal, keeps them in FORMIN.DAT and\n"
    "generates COBOL source for them, all in the current directory.\n"
    "In the painter, F12 (or Ctrl-F) marks what the generation will take as fields:\n"
    "numeric fields in red, alphanumeric fields in magenta; press it again to take\n"
    "the marks off.\n"
    "  --dialect classic  generate positional DISPLAY and ACCEPT statements into the\n"
    "                     skeleton FORMIN3 (the default)\n"
    "  --dialect screen   generate a GnuCOBOL SCREEN SECTION into the skeleton FORMIN3S:\n"
    "                     numbers are typed with sign, decimal point and commas\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

constexpr std::string_view versionText = "korvante version 1.00\n";

void print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

int run(korvante::Dialect dialect) {
    std::string error;
    auto backend = korvante::CursesBackend::open(error);
    if (!backend) {
        print(stderr, "korvante: " + error + "\n");
        return 1;
    }
    korvante::Terminal terminal(*backend);
    std::string message;
    int status = 0;
    try {
        korvante::Outcome outcome = korvante::runApplication(terminal, dialect);
        message = outcome.message;
        status = outcome.exitStatus;
    } catch (const korvante::TerminalClosed&) {
        if (int sig = backend->stopSignal()) {
            status = 128 + sig;
        } else {
            message = "korvante: the input has ended";
            status = 1;
        }
    } catch (const std::exception& e) {
        message = std::string("korvante: ") + e.what();
        status = 1;
    }
    backend->restore();
    if (!message.empty()) print(stderr, message + "\n");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    korvante::Dialect dialect = korvante::Dialect::Classic;
    if (argc == 3 && std::string_view(argv[1]) == "--dialect") {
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
            print(stdout, helpText);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            print(stdout, versionText);
            return 0;
        }
        print(stderr, "usage: korvante [--help | --version | --dialect classic|screen]\n");
        return 2;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        print(stderr, "korvante: standard input and output must be a terminal\n");
        return 2;
    }
    return run(dialect);
}
