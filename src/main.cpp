// The run of the program: the command line first (cli/, which runs a subcommand, help or
// version without touching the terminal), then the interactive application with terminal
// set-up and restore. The terminal is given back in its normal state on every way out before
// anything is printed.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "cli/command_line.h"
#include "core/stop_request.h"
#include "terminal/curses_backend.h"
#include "terminal/terminal.h"

namespace {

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
    const korvante::cli::CommandLineEnd end =
        korvante::cli::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), stdout,
                                      stderr, isatty(STDERR_FILENO) != 0);
    if (!end.interactive) return end.status;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        print(stderr, "korvante: standard input and output must be a terminal\n");
        return 2;
    }
    const RunEnd ran =
        run(end.dialect); // the back-end is gone: the signal handlers are the old ones
    if (ran.signal != 0) korvante::endBySignal(ran.signal, ran.status);
    return ran.status;
}
