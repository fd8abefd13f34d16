#pragma once
// The program's arguments: korvante [-C DIR] [--dialect D] [COMMAND [ARGS]], help and version.
// A subcommand needs no terminal and curses is never started; data goes to out, messages to
// err. Without a command the interactive program runs, which is the caller's.

#include <cstdio>
#include <string>
#include <vector>

#include "core/dialect.h"

namespace korvante::cli {

struct [[nodiscard]] CommandLineEnd {
    bool interactive = false;           // no command: run the interactive program
    Dialect dialect = Dialect::Classic; // for it (--dialect)
    int status = 0;                     // otherwise the exit status: 0, 1 failed, 2 usage
};

// Runs the arguments after the program name, in the directory -C names (changed to here, so
// that the interactive program runs there too). progress: show the progress of long runs on
// err.
CommandLineEnd runCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                              bool progress);

} // namespace korvante::cli
