// Tests that pass, fail, crash or hang on purpose, for harness_test.cpp, which runs each one
// alone (or followed by Probe.Follows) and looks at what it leaves behind. Each starts a
// session and first adds to the file named by KORVANTE_PROBE_REPORT its tmux socket name, the
// server's and the program's process ids, one a line.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

void report(TmuxSession& t) {
    ASSERT_TRUE(t.started()) << t.startError();
    const char* path = std::getenv("KORVANTE_PROBE_REPORT");
    ASSERT_NE(path, nullptr);
    auto server = runProcess({"tmux", "-L", t.socketName(), "display-message", "-p", "#{pid}"});
    ASSERT_EQ(server.status, 0) << server.err;
    const pid_t program = t.programPid();
    ASSERT_NE(program, 0);
    std::ofstream(path, std::ios::app) << t.socketName() << "\n" << server.out << program << "\n";
}

// A step that fails at once: the program shows its banner, not this.
void failingStep(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor(1, 1, "not on this screen", std::chrono::milliseconds(100)))
        << t.screenDump();
}

TEST(Probe, Passes) {
    TmuxSession t;
    report(t);
}

// Were the test to go on after the failed step, each later step would wait its full timeout
// for a menu that never comes.
TEST(Probe, FailsInAStep) {
    TmuxSession t;
    report(t);
    failingStep(t);
    expectMenuPrompt(t);
    expectMenuPrompt(t);
}

TEST(Probe, Throws) {
    TmuxSession t;
    report(t);
    throw std::runtime_error("thrown by the probe");
}

TEST(Probe, Aborts) {
    TmuxSession t;
    report(t);
    std::abort();
}

TEST(Probe, Crashes) {
    TmuxSession t;
    report(t);
    std::raise(SIGSEGV);
}

// Ended from outside with SIGKILL, as CTest ends a test past its timeout.
TEST(Probe, Hangs) {
    TmuxSession t;
    report(t);
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

// Run after a failing one: the failure ended only the test it happened in.
TEST(Probe, Follows) {
    TmuxSession t;
    report(t);
}

} // namespace
} // namespace korvante::e2e
