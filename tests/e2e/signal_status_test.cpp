// A signal that ends the run reaches the parent as that signal, after the terminal has been
// given back: the program restores it, then lets the signal end the process.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

// The program on a pseudo-terminal of this process, so that the test is its parent.
class PtyRun {
public:
    PtyRun() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const std::string slave = ptsname(master_);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(master_, TIOCSWINSZ, &size);
        dir_ = scratch_.path();
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            int fd = open(slave.c_str(), O_RDWR);
            if (fd < 0 || chdir(dir_.c_str()) != 0) _exit(120);
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            close(master_);
            setenv("TERM", "xterm", 1);
            setenv("LANG", "C.UTF-8", 1);
            execl(KORVANTE_BINARY, KORVANTE_BINARY, static_cast<char*>(nullptr));
            _exit(121);
        }
    }
    ~PtyRun() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void type(std::string_view bytes) {
        [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size());
    }

    // Reads the output until it holds text (from `from` on), or the timeout passes.
    bool waitForOutput(std::string_view text, std::size_t from = 0,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (output_.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[4096];
                const auto n = read(master_, buf, sizeof buf);
                if (n <= 0) return output_.find(text, from) != std::string::npos;
                output_.append(buf, static_cast<std::size_t>(n));
            }
        }
        return true;
    }
    const std::string& output() const { return output_; }

    // The raw wait status once the program has ended, or -1 on timeout.
    int waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                reaped_ = true;
                return raw;
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            waitForOutput("\x01never", 0, std::chrono::milliseconds(20)); // keep the pty drained
        }
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    test_support::ScratchDir scratch_{"korv-sig-"};
    std::filesystem::path dir_;
    std::string output_;
};

TEST(SignalStatus, TheParentSeesTheSignalAfterTheTerminalIsRestored) {
    struct Case {
        const char* what;
        int sig;
        bool typed; // Ctrl-C typed at the keyboard instead of a signal sent
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM, false}, Case{"SIGHUP", SIGHUP, false},
                          Case{"SIGINT", SIGINT, false}, Case{"Ctrl-C", SIGINT, true}}) {
        SCOPED_TRACE(c.what);
        PtyRun run;
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForOutput("COBOL code generator")) << run.output();
        const std::size_t before = run.output().size();
        if (c.typed)
            run.type("\x03");
        else
            ASSERT_EQ(kill(run.pid(), c.sig), 0);
        const int raw = run.waitForEnd();
        ASSERT_NE(raw, -1) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) {
            EXPECT_EQ(WTERMSIG(raw), c.sig);
        }
        EXPECT_FALSE(WIFSIGNALED(raw) && WCOREDUMP(raw));
        // Leaving the alternate screen of xterm is the last thing curses sends.
        EXPECT_TRUE(run.waitForOutput("\x1b[?1049l", before, std::chrono::seconds(1)))
            << run.output().substr(before);
    }
}

} // namespace
} // namespace korvante::e2e
