#pragma once
// Another program run on this terminal while KORVANTE waits for it: cobc, or a generated
// program. During the wait the stop signals are taken from the queue, not by a handler.
// SIGHUP and SIGTERM end the child (the same signal, SIGKILL if it is still there a second
// later) and are handed to the caller, who ends the run once it has cleaned up. SIGINT and
// SIGQUIT reach the child from the terminal as well (it is in the same process group), so by
// default they are the child's: KORVANTE waits on and comes back when it has ended.

#include <signal.h>

#include <string>
#include <vector>

namespace korvante {

struct ChildRequest {
    std::vector<std::string> argv;        // argv[0] is looked up in PATH when it holds no '/'
    std::string directory;                // the child's working directory
    std::vector<std::string> environment; // "NAME=value", the child's whole environment
    // Standard output and error into this file (created anew), standard input from
    // /dev/null; empty: the child has the terminal.
    std::string outputPath;
    // SIGINT and SIGQUIT also end the wait, like SIGHUP and SIGTERM.
    bool interruptible = false;
};

struct [[nodiscard]] ChildEnd {
    enum class Result {
        Ended,
        NotFound,   // argv[0] is not there to run
        NotStarted, // reason says why
    } result = Result::Ended;
    std::string reason;
    int exitStatus = 0; // Ended: the exit status, or 128 + the signal that ended the child
    int signal = 0;     // Ended: the signal that ended the child, or 0
    int stopSignal = 0; // a signal that asked KORVANTE to stop meanwhile, or 0
    // SIGINT came meanwhile and was the child's (the wait was not interruptible): Ctrl-C on
    // the terminal, which a program may catch and end with a status of its own (GnuCOBOL's
    // runtime ends with 2).
    bool interrupted = false;

    bool succeeded() const { return result == Result::Ended && exitStatus == 0; }
};

// Runs the child and waits until it has ended.
ChildEnd runChild(const ChildRequest& request);

// Waits on the terminal in its normal mode for a line (Enter), the end of the input or a
// stop signal (SIGHUP, SIGTERM); SIGINT there counts as Enter. Returns the stop signal or 0.
int waitForEnter();

// Blocks SIGHUP, SIGTERM, SIGINT and SIGQUIT while it lives, so that a signal during a longer
// stretch of work (the try command) waits until the work can be cleaned up; pending() takes
// one from the queue. The mask before is restored at the end.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

    // A stop signal that has arrived, or 0; each one is returned once.
    int pending();

private:
    sigset_t saved_; // the mask before
};

} // namespace korvante
