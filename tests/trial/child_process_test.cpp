// Running another program and waiting for it: its status, its output and working directory,
// and the stop signals that arrive meanwhile (sent here by the child itself, to this process).
#include "trial/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "trial/program_trial.h"

namespace korvante {
namespace {

using test_support::readFile;

class ChildProcessTest : public test_support::TempDirTest {
protected:
    ChildEnd shell(const std::string& script, bool interruptible = false,
                   const std::string& output = "out.txt") {
        ChildRequest r;
        r.argv = {"sh", "-c", script};
        r.directory = dir_.string();
        r.environment = processEnvironment();
        r.environment.push_back("KORV_TEST=seen");
        r.outputPath = output.empty() ? std::string() : (dir_ / output).string();
        r.interruptible = interruptible;
        return runChild(r);
    }
};

TEST_F(ChildProcessTest, StatusOutputDirectoryAndEnvironmentOfTheChild) {
    const ChildEnd ok = shell("pwd; echo $KORV_TEST; echo said >&2");
    EXPECT_TRUE(ok.succeeded());
    EXPECT_EQ(ok.stopSignal, 0);
    EXPECT_EQ(readFile(dir_ / "out.txt"),
              std::filesystem::canonical(dir_).string() + "\nseen\nsaid\n");

    const ChildEnd failed = shell("exit 7");
    EXPECT_EQ(failed.result, ChildEnd::Result::Ended);
    EXPECT_EQ(failed.exitStatus, 7);
    EXPECT_EQ(failed.signal, 0);
    EXPECT_FALSE(failed.succeeded());

    const ChildEnd killed = shell("kill -TERM $$");
    EXPECT_EQ(killed.signal, SIGTERM);
    EXPECT_EQ(killed.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(killed.stopSignal, 0) << "a signal of the child's own is not a stop";
}

TEST_F(ChildProcessTest, AProgramThatIsNotThereIsNotFoundADirectoryNotThereNotStarted) {
    ChildRequest r;
    r.argv = {"korvante-no-such-program"};
    r.environment = processEnvironment();
    EXPECT_EQ(runChild(r).result, ChildEnd::Result::NotFound);
    r.argv = {(dir_ / "missing").string()};
    EXPECT_EQ(runChild(r).result, ChildEnd::Result::NotFound);
    // A working directory that is not there is no missing program.
    r.argv = {"sh", "-c", "exit 0"};
    r.directory = (dir_ / "gone").string();
    const ChildEnd gone = runChild(r);
    EXPECT_EQ(gone.result, ChildEnd::Result::NotStarted);
    EXPECT_EQ(gone.reason, r.directory + ": no such directory");
}

TEST_F(ChildProcessTest, StopSignalsEndTheChildAndAreHandedOn) {
    struct Case {
        const char* what;
        const char* script; // run by the child; $PPID is this process
        bool interruptible;
        int stopSignal;  // expected
        int childSignal; // expected: how the child ended, 0 for its own exit
        int exitStatus;
        bool interrupted = false; // expected: SIGINT came and was the child's
    };
    const Case cases[] = {
        {"SIGHUP ends the child with SIGHUP", "kill -HUP $PPID; exec sleep 30", false, SIGHUP,
         SIGHUP, 128 + SIGHUP},
        {"SIGTERM ends the child with SIGTERM", "kill -TERM $PPID; exec sleep 30", false, SIGTERM,
         SIGTERM, 128 + SIGTERM},
        {"a child that ignores the stop is killed", "trap '' HUP; kill -HUP $PPID; exec sleep 30",
         false, SIGHUP, SIGKILL, 128 + SIGKILL},
        {"SIGINT is the child's: the wait goes on", "kill -INT $PPID; sleep 0.2; exit 3", false, 0,
         0, 3, true},
        {"SIGQUIT is the child's too", "kill -QUIT $PPID; exit 4", false, 0, 0, 4},
        {"an interruptible wait ends at SIGINT", "kill -INT $PPID; exec sleep 30", true, SIGINT,
         SIGINT, 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildEnd end = shell(c.script, c.interruptible);
        EXPECT_EQ(end.result, ChildEnd::Result::Ended);
        EXPECT_EQ(end.stopSignal, c.stopSignal);
        EXPECT_EQ(end.signal, c.childSignal);
        EXPECT_EQ(end.exitStatus, c.exitStatus);
        EXPECT_EQ(end.interrupted, c.interrupted);
        // Nothing of the signal is left to reach this process later.
        sigset_t pending;
        sigpending(&pending);
        for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
            EXPECT_FALSE(sigismember(&pending, sig)) << sig;
    }
}

TEST_F(ChildProcessTest, HeldStopSignalsWaitUntilTakenOnce) {
    StopSignalsHeld held;
    EXPECT_EQ(held.pending(), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(held.pending(), SIGTERM);
    EXPECT_EQ(held.pending(), 0);
    // A child run meanwhile starts with no signal blocked.
    ASSERT_TRUE(shell("grep SigBlk /proc/self/status").succeeded());
    EXPECT_EQ(readFile(dir_ / "out.txt"), "SigBlk:\t0000000000000000\n");
}

} // namespace
} // namespace korvante
