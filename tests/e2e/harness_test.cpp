// The harness itself: a test ends at its first failed step, and whichever way a test ends,
// neither its tmux server nor the program in it is left running.

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

using namespace std::chrono_literals;

// Whether the process has ended (a zombie nobody has reaped yet counts as ended).
bool ended(pid_t pid) {
    // The state follows the command name in parentheses, which may hold spaces.
    const std::string stat = test_support::readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return true;
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

bool endsWithin(pid_t pid, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct ProbeRun {
    int status = -1;
    std::chrono::milliseconds took{0};
    std::string output;
    std::vector<std::string> report; // socket name, server pid, program pid
};

std::vector<std::string> reportLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    return lines;
}

// Runs the probe's tests that filter names; with killOnReport, ends it with SIGKILL once it
// has reported.
ProbeRun runProbe(const std::string& filter, bool killOnReport) {
    ProbeRun run;
    const test_support::ScratchDir scratch("korv-probe-");
    const std::filesystem::path& dir = scratch.path();
    const std::string reportPath = (dir / "report").string();
    const std::string outPath = (dir / "out").string();
    std::vector<std::string> argv{HARNESS_PROBE, "--gtest_filter=" + filter};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    auto envStrings = detail::cleanEnvironment();
    envStrings.push_back("KORVANTE_PROBE_REPORT=" + reportPath);
    // The directories its failing tests keep are removed with this one.
    envStrings.push_back("TMPDIR=" + dir.string());
    std::vector<char*> env;
    for (auto& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc == 0) {
        if (killOnReport) {
            const auto until = start + 10s;
            while (reportLines(test_support::readFile(reportPath)).size() < 3 &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(20ms);
            ::kill(pid, SIGKILL);
        }
        // A probe that does not end (a harness that waits for ever) is ended after a while.
        int raw = 0;
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                ADD_FAILURE() << filter << " did not end";
                ::kill(pid, SIGKILL);
            }
            std::this_thread::sleep_for(20ms);
        }
        run.status = detail::statusOf(raw);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    run.output = test_support::readFile(outPath);
    run.report = reportLines(test_support::readFile(reportPath));
    return run;
}

int failureCount(const std::string& output) {
    int n = 0;
    for (std::size_t at = 0; (at = output.find(": Failure\n", at)) != std::string::npos; ++at) ++n;
    return n;
}

TEST(Harness, EveryWayOutOfATestEndsItsServerAndProgram) {
    KORVANTE_REQUIRE_TMUX();
    struct Case {
        const char* filter;
        bool killOnReport;
        int status;           // -1: ended by a signal
        std::size_t sessions; // that reported
    };
    const Case cases[] = {
        {"Probe.Passes", false, 0, 1},
        {"Probe.FailsInAStep:Probe.Follows", false, 1, 2},
        {"Probe.Throws:Probe.Follows", false, 1, 2},
        {"Probe.Aborts", false, 128 + SIGABRT, 1},
        {"Probe.Crashes", false, -1, 1}, // SIGSEGV, or SIGABRT after a sanitizer's report
        {"Probe.Hangs", true, 128 + SIGKILL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const ProbeRun run = runProbe(c.filter, c.killOnReport);
        if (c.status >= 0) {
            EXPECT_EQ(run.status, c.status) << run.output;
        } else {
            EXPECT_GT(run.status, 128) << run.output;
        }
        // A failure ends only its own test: the one after it runs.
        ASSERT_EQ(run.report.size(), 3 * c.sessions) << run.output;
        if (c.sessions > 1) {
            EXPECT_NE(run.output.find("[       OK ] Probe.Follows"), std::string::npos)
                << run.output;
        }
        for (std::size_t i = 0; i < run.report.size(); i += 3) {
            const pid_t server = std::atoi(run.report[i + 1].c_str());
            const pid_t program = std::atoi(run.report[i + 2].c_str());
            ASSERT_GT(server, 0);
            ASSERT_GT(program, 0);
            EXPECT_TRUE(endsWithin(server, 5s)) << "tmux -L " << run.report[i] << " still runs";
            EXPECT_TRUE(endsWithin(program, 5s)) << "the program " << program << " still runs";
        }
    }
}

// Only the failed step reports, and the test ends at once instead of waiting out the two
// steps after it.
TEST(Harness, FailedStepEndsTheTestAtOnce) {
    KORVANTE_REQUIRE_TMUX();
    const ProbeRun run = runProbe("Probe.FailsInAStep", false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(failureCount(run.output), 1) << run.output;
    EXPECT_LT(run.took, TmuxSession::defaultTimeout) << run.output;
}

} // namespace
} // namespace korvante::e2e
