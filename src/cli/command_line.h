#pragma once
// The command line for scripts: korvante [-C DIR] SUBCOMMAND [ARGUMENT...]. No terminal is
// needed and curses is never started; data goes to out, messages to err.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvante::cli {

// The subcommands and -C, for the program's --help.
std::string_view subcommandsHelp();

// Runs the arguments after the program name (not --help or --version alone); the exit
// status: 0 done, 1 failed, 2 a usage error. progress: show the progress of long runs on err.
int runCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                   bool progress);

} // namespace korvante::cli
