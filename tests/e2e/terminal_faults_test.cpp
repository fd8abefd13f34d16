/*
 * Brings the program to its banner pause and then disturbs its terminal: the window shrinks, a
 * signal or Ctrl-C arrives, or the other side of the terminal closes. The first three tests drive
 * it through a TmuxSession, where the shell behind the command records the exit status and then
 * shows whether the terminal works again. The last forks the binary onto a pseudo-terminal of its
 * own, because it must hold and close the master side itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

// The text alone can show while the screen is still being drawn, so the cursor must also have
// reached its place. Each wait has its own timeout, and the second starts only when the first
// succeeded.
bool atBannerPause(TmuxSession& t) {
    return t.waitFor(14, 30, "COBOL code generator") && t.waitForCursor(21, 78);
}

TEST(TerminalFaults, SmallWindowWaitsThenTheWholeScreenIsRepainted) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(atBannerPause(t)) << t.screenDump();
    const auto before = t.capture();

    t.resize(60, 20);
    ASSERT_TRUE(t.waitFor(1, 1, "Please enlarge the window")) << t.screenDump();
    EXPECT_TRUE(t.waitFor(2, 1, "to at least 80 x 25.")) << t.screenDump();
    t.sendKeys("Enter"); // ignored while the window is too small
    // The key has reached the program once the pane holds no more input for it; the screen
    // must still ask for a larger window.
    ASSERT_TRUE(t.waitForInputTaken()) << t.screenDump();
    EXPECT_TRUE(t.waitFor(1, 1, "Please enlarge the window")) << t.screenDump();
    t.resize(80, 25);
    // Compares plain text without colours. Lines are padded to the width last given to resize(),
    // so a match needs 80 x 25 again.
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) { return s == before; }))
        << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();

    t.sendKeys("Enter"); // the pause still waits, and now takes the key
    EXPECT_TRUE(t.waitForText("I-O-STATUS = ")) << t.screenDump();
}

TEST(TerminalFaults, SignalsEndTheRunAndRestoreTheTerminal) {
    KORVANTE_REQUIRE_TMUX();
    // Each status is 128 plus the signal number: SIGTERM is 15, so 143.
    for (auto [sig, status] : {std::pair{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}}) {
        SCOPED_TRACE(sig);
        TmuxSession t;
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_TRUE(atBannerPause(t)) << t.screenDump();
        ASSERT_TRUE(t.signalProgram(sig));
        EXPECT_EQ(t.waitForExit(), status) << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
}

TEST(TerminalFaults, CtrlCEndsTheRunAsAnInterrupt) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(atBannerPause(t)) << t.screenDump();
    t.sendKeys("C-c");
    EXPECT_EQ(t.waitForExit(), 130) << t.screenDump();
    EXPECT_TRUE(t.shellWorks()) << t.screenDump();
}

// The terminal goes away without a signal: the program's pseudo-terminal is not its
// controlling terminal, so closing the other side is only the end of its input.
TEST(TerminalFaults, EndOfInputEndsTheRunWithAMessage) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slave = ptsname(master);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Set before the fork, so that the program finds 80 x 25 from its start and not a size at
    // which it asks for a larger window.
    ioctl(master, TIOCSWINSZ, &size);
    const test_support::ScratchDir scratch("korv-eof-");
    const std::filesystem::path& dir = scratch.path();
    auto errPath = (dir / "err.txt").string();

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 120 and 121 mark a failed set-up and differ from the 1 expected of the program.
        if (fd < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(fd, 0);
        dup2(fd, 1);
        dup2(err, 2);
        // A copy of the master left open here would keep the terminal alive after the parent
        // closes its own, and the input would never end.
        close(master);
        setenv("TERM", "xterm", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(KORVANTE_BINARY, KORVANTE_BINARY, static_cast<char*>(nullptr));
        _exit(121);
    }

    // Read the program's output until the banner is there, then hang up.
    std::string seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find("COBOL code generator") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[4096];
            auto n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<std::size_t>(n));
        }
    }
    EXPECT_NE(seen.find("COBOL code generator"), std::string::npos);
    close(master);

    int raw = 0;
    pid_t done = 0;
    // 500 tries of 20 ms, about 10 seconds.
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = waitpid(pid, &raw, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        ADD_FAILURE() << "the program did not end at the end of its input";
    } else {
        // 1 and not 129: the program ends by itself, not by SIGHUP.
        EXPECT_EQ(detail::statusOf(raw), 1);
        EXPECT_EQ(test_support::readFile(errPath), "korvante: the input has ended\n");
    }
}

} // namespace
} // namespace korvante::e2e
