#pragma once
// A generated program tried out: compiled with cobc -x in a scratch directory of its own and
// run there on this terminal, so that its data file is made there and no file of the user's
// directory is read or written.

#include <string>
#include <string_view>
#include <vector>

#include "core/file_names.h"
#include "core/file_result.h"
#include "trial/child_process.h"

namespace korvante {

// The program the trial compiles, and the executable cobc -x makes of it.
inline constexpr std::string_view trialSource = file_names::program;
inline constexpr std::string_view trialExecutable = file_names::programExecutable;

// A new, empty directory korvante-try-XXXXXX under $TMPDIR (or /tmp when it is not set), named
// by its absolute path, so that the steps run there find it whatever their working directory.
struct [[nodiscard]] ScratchDirectory {
    std::string path;  // empty when none could be made
    FileResult result; // then the directory it was to be made in, and why not

    // "cannot make a scratch directory in DIR: reason"; empty when it was made.
    std::string failureText() const;
};
ScratchDirectory makeScratchDirectory();

// Removes the directory and everything in it; a failure names it and says why not.
FileResult removeScratchDirectory(const std::string& path);
// "cannot remove DIR: reason"; empty when done.
std::string removalFailureText(const FileResult& removal);

struct [[nodiscard]] Compilation {
    enum class Result {
        Compiled,
        Failed,      // messages: what cobc said
        CobcMissing, // messages: the line that says what to install
        NotStarted,  // messages: why
    } result = Result::Compiled;
    std::string messages;
    int stopSignal = 0; // a stop signal came while cobc ran (it was ended)
};

// cobc -x FORMOUT9.COB in directory, its messages kept in directory/cobc.log. SIGINT and
// SIGQUIT end the wait as SIGHUP and SIGTERM do (reported as a stop signal): a compile is
// never the user's program.
// copyDirectory, when given, is searched for copybooks right after directory (cobc -I), as if
// the program were compiled there.
Compilation compileProgram(const std::string& directory, const std::string& copyDirectory = {});

// The environment of the program: this one without the names GnuCOBOL would take as another
// place for its data file (COB_FILE_PATH, and DD_name, dd_name and name for the data file
// name), so the file is made in the program's working directory; with the settings that pass
// Esc and the function keys to the program and spare the key press at its end
// (COB_SCREEN_EXCEPTIONS=Y, COB_SCREEN_ESC=Y, COB_EXIT_WAIT=N, ESCDELAY=25) unless they are
// set already.
std::vector<std::string> trialEnvironment(const std::vector<std::string>& environment,
                                          std::string_view dataFileName);

// The environment of this process, "NAME=value" each.
std::vector<std::string> processEnvironment();

// Runs directory/FORMOUT9 on the terminal with its working directory there, and gives the
// terminal back in the modes it had before, however the program ended.
ChildEnd runTrialProgram(const std::string& directory, std::string_view dataFileName);

// One line for a program that did not end well (a status other than 0, a signal, or not
// started); empty when it ended with status 0.
std::string programEndText(const ChildEnd& end);

} // namespace korvante
