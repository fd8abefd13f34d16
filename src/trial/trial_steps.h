#pragma once
// The steps of trying a generated program, for the summary's try key and korvante try alike: a
// scratch directory of its own, the program put there, compiled with cobc -x, run there on
// this terminal, and the directory removed. What happens is told through a TrialReport, whose
// owner decides where it goes.
//
// Signals, one policy: the stop signals are held from before the scratch directory is made
// until it is removed, and looked at between the steps. SIGHUP and SIGTERM stop the trial at
// any step (a running child is ended first). SIGINT and SIGQUIT stop it too until the program
// starts (while cobc runs, or between steps); once the program runs they are the program's,
// and a program that Ctrl-C ended (by the signal, or with a status of its own after catching
// it) is an end the user chose, not a failure to report.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvante {

class TrialReport {
public:
    virtual ~TrialReport() = default;
    // One line: a step ("compiling FORMOUT9.COB in DIR") or what went wrong.
    virtual void message(const std::string& line) = 0;
    // cobc's messages, as cobc wrote them.
    virtual void compilerOutput(const std::string& text) = 0;
    // One warning of the generation, shown below cobc's messages.
    virtual void warning(const std::string& text) = 0;
};

// What the trial needs to know of the program it put into the scratch directory.
struct TrialProgram {
    std::string dataFileName;          // kept out of the program's environment
    std::vector<std::string> warnings; // the generation's, shown when it does not compile
    std::string copyDirectory; // searched for copybooks after the scratch directory; or empty
};

// Puts FORMOUT9.COB into the scratch directory: the program, or nothing after saying why
// through the report.
using PlaceProgram =
    std::function<std::optional<TrialProgram>(const std::string& scratch, TrialReport& report)>;

struct [[nodiscard]] TrialEnd {
    enum class Result {
        Ran,         // the program ended with status 0
        Interrupted, // the program was ended with Ctrl-C (SIGINT)
        Failed,      // said through the report
        Stopped,     // signal ended the trial; the scratch directory is gone
    } result = Result::Ran;
    int signal = 0;      // Stopped, Interrupted: the signal
    std::string scratch; // the scratch directory; empty when none could be made
};

// Runs the steps; keep leaves the scratch directory where it is. A directory that cannot be
// removed is said, and a trial that would have ended well then counts as failed.
TrialEnd runTrial(const PlaceProgram& place, TrialReport& report, bool keep = false);

} // namespace korvante
