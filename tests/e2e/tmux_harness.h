#pragma once
// End-to-end helper: the real program in a real terminal emulator.
//
// TmuxSession starts its own tmux server (tmux -L korv-<pid>-<n>) with one detached 80 x 25
// window, no status line, running a command (default: the korvante binary) in a fresh
// temporary working directory with LANG=C.UTF-8 and TERM=tmux-256color. Keys go in with sendKeys
// (tmux key names: "Enter", "Escape", "F5", "Up"; several separated by spaces) and sendText
// (literal text). capture() reads the screen as 25 lines of 80 cells (UTF-8, padded with
// spaces); waitFor... polls every 20 ms until a condition holds or the timeout passes and
// keeps the last capture for the failure message (screenDump()). When the command ends its
// exit status is written to a file and an interactive shell takes over the pane, so a test
// can check that the terminal works again. Use KORVANTE_REQUIRE_TMUX() at the top of every test.
//
// No server outlives its test. The destructor kills the server and removes the directory,
// pass or fail; the end-to-end main turns a failed ASSERT, in a helper step too, into an
// exception that unwinds to it. For the ways out that run no destructor (a crash, an abort,
// SIGKILL from CTest's timeout), each server is also named to a watcher process that kills
// every server named to it as soon as this process has ended.
//
// runProcess() runs a program directly (no terminal) and returns its status and outputs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace korvante::e2e {

struct ProcessResult {
    int status = -1; // exit status; 128 + n when ended by signal n
    std::string out;
    std::string err;
};

namespace detail {

// The environment of this process without TMUX, so a nested server never talks to an outer one.
inline std::vector<std::string> cleanEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "TMUX_PANE=", 10) != 0)
            env.emplace_back(*e);
    return env;
}

inline int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Runs argv with stdin from stdinPath and stdout/stderr into files of dir.
inline ProcessResult spawnAndWait(const std::vector<std::string>& argv,
                                  const std::string& stdinPath, const std::filesystem::path& dir) {
    ProcessResult r;
    auto outPath = (dir / ".out").string();
    auto errPath = (dir / ".err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto envStrings = cleanEnvironment();
    std::vector<char*> env;
    for (auto& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    r.status = statusOf(raw);
    r.out = test_support::readFile(outPath);
    r.err = test_support::readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

inline std::string shellQuote(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Number of code points in a UTF-8 string.
inline int cellCount(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of code point index i (0-based) in s, or s.size().
inline std::size_t byteOffset(std::string_view s, int i) {
    int n = 0;
    for (std::size_t b = 0; b < s.size(); ++b) {
        if ((static_cast<unsigned char>(s[b]) & 0xC0) != 0x80) {
            if (n == i) return b;
            ++n;
        }
    }
    return s.size();
}

inline int nextSessionNumber() {
    static std::atomic<int> n{0};
    return ++n;
}

// The tmux socket name of a new session: this process's id, a mark of its start time (so a
// later process with the same id never takes an old name for its own) and a number.
inline std::string newSocketName() {
    static const auto started = std::chrono::steady_clock::now().time_since_epoch().count();
    return "korv-" + std::to_string(getpid()) + "-" + std::to_string(started % 1000000007) + "-" +
           std::to_string(nextSessionNumber());
}

// The directory where tmux keeps the sockets of servers named with -L.
inline std::string socketDirectory() {
    const char* base = std::getenv("TMUX_TMPDIR");
    return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tmux-" +
           std::to_string(getuid());
}

// The watcher: a shell, detached from this process (its own session, its parent gone, so
// neither a signal to our process group nor CTest killing our process tree reaches it), that
// reads socket names from a socket until this process has ended, by any means, and then runs
// kill-server on each and removes its socket. A server the destructor has already killed is
// simply not found.
// Returns the descriptor the names are written to, -1 when no watcher could be started.
inline int serverWatcher() {
    static const int fd = [] {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
        const std::string script = "( trap '' HUP INT TERM; names=;"
                                   " while IFS= read -r s; do names=\"$names $s\"; done;"
                                   " for s in $names; do tmux -L \"$s\" kill-server; rm -f " +
                                   shellQuote(socketDirectory()) +
                                   "/\"$s\"; done ) <&3 3<&- >/dev/null 2>&1 &";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, sv[1], 3); // the copy keeps no close-on-exec
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Nothing else this process has open, such as a test's pseudo-terminal, stays open
        // in the watcher.
        posix_spawn_file_actions_addclosefrom_np(&fa, 4);
#endif
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        std::vector<std::string> argv{"sh", "-c", script};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        auto envStrings = cleanEnvironment();
        std::vector<char*> env;
        for (auto& e : envStrings) env.push_back(e.data());
        env.push_back(nullptr);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, "sh", &fa, &attr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        ::close(sv[1]);
        // The shell ends at once, leaving the watcher in the background.
        int raw = 0;
        if (rc == 0)
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
        if (rc != 0 || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
            ::close(sv[0]);
            return -1;
        }
        return sv[0];
    }();
    return fd;
}

// Names a server to the watcher before it is started; false when there is no watcher.
inline bool watchServer(const std::string& socket) {
    const int fd = serverWatcher();
    const std::string line = socket + "\n";
    return fd >= 0 &&
           ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

} // namespace detail

// Runs a program without a terminal; stdin comes from stdinPath (default /dev/null).
inline ProcessResult runProcess(const std::vector<std::string>& argv,
                                const std::string& stdinPath = "/dev/null") {
    auto dir = test_support::makeTempDir("korv-run-");
    ProcessResult r = detail::spawnAndWait(argv, stdinPath, dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r;
}

struct SessionOptions {
    std::string command = KORVANTE_BINARY; // a shell command, run in dir()
    int width = 80;
    int height = 25;
    // Extra "NAME=value" settings for the command, after LANG/LC_ALL/TERM (so they can
    // override them).
    std::vector<std::string> env;
};

class TmuxSession {
public:
    using Lines = std::vector<std::string>;
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    static bool available() {
        auto r = runProcess({"tmux", "-V"});
        return r.status == 0;
    }

    explicit TmuxSession(SessionOptions options = {}) : options_(std::move(options)) {
        dir_ = root_ / "work";
        std::filesystem::create_directory(dir_);
        socket_ = detail::newSocketName();
        if (!detail::watchServer(socket_)) {
            startError_ = "no watcher process for the tmux server could be started";
            return;
        }
        auto ctl = [&](const char* name) { return detail::shellQuote((root_ / name).string()); };
        writeControl(".tmux.conf", "set -g status off\n"
                                   "set -g history-limit 0\n"
                                   "set -g default-terminal tmux-256color\n"
                                   "set -g escape-time 0\n");
        writeControl("cmd.sh", "echo $$ > " + ctl("pid") + "\nexec " + options_.command + "\n");
        std::string run = "export LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color\n";
        for (const auto& e : options_.env) run += "export " + detail::shellQuote(e) + "\n";
        run += "sh " + ctl("cmd.sh") + "\n";
        run += "echo $? > " + ctl("status.tmp") + " && mv " + ctl("status.tmp") + " " +
               ctl("status") + "\n";
        run += "PS1='$ ' exec sh -i\n";
        writeControl("run.sh", run);
        auto r = tmux({"-f", (root_ / ".tmux.conf").string(), "new-session", "-d", "-s", "t", "-x",
                       std::to_string(options_.width), "-y", std::to_string(options_.height), "-c",
                       dir_.string(), "sh " + ctl("run.sh")});
        started_ = r.status == 0;
        if (!started_) startError_ = r.err;
    }

    ~TmuxSession() {
        tmux({"kill-server"});
        // tmux leaves the socket file of a server it has killed.
        ::unlink((detail::socketDirectory() + "/" + socket_).c_str());
    }

    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    const std::string& startError() const { return startError_; }
    // The name of this session's tmux server (tmux -L name).
    const std::string& socketName() const { return socket_; }
    const std::filesystem::path& dir() const { return dir_; }

    // tmux key names, separated by spaces. After Escape the harness pauses, so that the
    // program takes it as Esc alone and not as the start of an escape sequence.
    void sendKeys(std::string_view keys) {
        std::istringstream in{std::string(keys)};
        std::string key;
        while (in >> key) {
            tmux({"send-keys", "-t", "t", key});
            if (key == "Escape" || key == "Esc") std::this_thread::sleep_for(escPause);
        }
    }
    // Literal text, typed as it stands (also a text that begins with "-").
    void sendText(std::string_view text) {
        tmux({"send-keys", "-t", "t", "-l", "--", std::string(text)});
    }

    // The screen now: height lines, each padded with spaces to width cells.
    Lines capture() {
        auto r = tmux({"capture-pane", "-p", "-t", "t"});
        Lines lines;
        std::istringstream in(r.out);
        std::string l;
        while (std::getline(in, l) && static_cast<int>(lines.size()) < options_.height)
            lines.push_back(l);
        while (static_cast<int>(lines.size()) < options_.height) lines.emplace_back();
        for (auto& s : lines) {
            int n = detail::cellCount(s);
            if (n < options_.width) s.append(static_cast<std::size_t>(options_.width - n), ' ');
        }
        last_ = lines;
        return lines;
    }
    // The screen with its colours as terminal escape sequences (capture-pane -e), one line
    // per screen line, for checks of the colour of a text.
    Lines captureStyled() {
        auto r = tmux({"capture-pane", "-p", "-e", "-t", "t"});
        Lines lines;
        std::istringstream in(r.out);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
        return lines;
    }
    // Polls until the styled screen is the expected one.
    bool waitForStyled(const Lines& expected, std::chrono::milliseconds timeout = defaultTimeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (captureStyled() != expected) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(poll);
        }
        return true;
    }
    // Line n (1-based) of a fresh capture.
    std::string line(int n) { return capture().at(static_cast<std::size_t>(n - 1)); }
    // The cursor, {line, column} 1-based.
    std::pair<int, int> cursor() {
        auto r = tmux({"display-message", "-p", "-t", "t", "#{cursor_y} #{cursor_x}"});
        int y = -1, x = -1;
        std::istringstream(r.out) >> y >> x;
        lastCursor_ = {y + 1, x + 1};
        return lastCursor_;
    }

    // `length` cells of a captured line from column col (1-based).
    static std::string cells(const std::string& line, int col, int length) {
        auto from = detail::byteOffset(line, col - 1);
        auto to = detail::byteOffset(line, col - 1 + length);
        return line.substr(from, to - from);
    }

    // Waits until the program has read everything sent to it so far: the pane's terminal holds
    // no input. The query itself is a round trip to the server, which has written the keys of
    // the commands before it into the terminal by then.
    bool waitForInputTaken(std::chrono::milliseconds timeout = defaultTimeout) {
        auto r = tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"});
        std::string tty = r.out.substr(0, r.out.find('\n'));
        const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const auto until = std::chrono::steady_clock::now() + timeout;
        bool taken = false;
        for (;;) {
            int pending = 0;
            taken = ::ioctl(fd, FIONREAD, &pending) == 0 && pending == 0;
            if (taken || std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
        return taken;
    }

    bool waitFor(const std::function<bool(const Lines&)>& done,
                 std::chrono::milliseconds timeout = defaultTimeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (done(capture())) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(poll);
        }
    }
    // Waits until the text stands at (line, col).
    bool waitFor(int line, int col, std::string_view text,
                 std::chrono::milliseconds timeout = defaultTimeout) {
        int n = detail::cellCount(text);
        return waitFor(
            [&](const Lines& s) {
                return cells(s.at(static_cast<std::size_t>(line - 1)), col, n) == text;
            },
            timeout);
    }
    // Waits until the text appears anywhere on the screen.
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout = defaultTimeout) {
        return waitFor(
            [&](const Lines& s) {
                for (const auto& l : s)
                    if (l.find(text) != std::string::npos) return true;
                return false;
            },
            timeout);
    }
    bool waitForCursor(int line, int col, std::chrono::milliseconds timeout = defaultTimeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (cursor() == std::pair{line, col}) return true;
            if (std::chrono::steady_clock::now() >= until) {
                capture();
                return false;
            }
            std::this_thread::sleep_for(poll);
        }
    }

    // The last capture and cursor, numbered, for failure messages.
    std::string screenDump() const {
        std::ostringstream s;
        s << "cursor " << lastCursor_.first << "," << lastCursor_.second << "\n";
        for (std::size_t i = 0; i < last_.size(); ++i)
            s << (i + 1 < 10 ? " " : "") << i + 1 << "|" << last_[i] << "|\n";
        return s.str();
    }

    // Whether the command still runs (its exit status has not been written yet).
    bool isRunning() const { return !std::filesystem::exists(root_ / "status"); }
    // The exit status once the command has ended (128 + n for signal n), or nothing on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = defaultTimeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (isRunning()) {
            if (std::chrono::steady_clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(poll);
        }
        std::string s = test_support::readFile(root_ / "status");
        return std::atoi(s.c_str());
    }
    // After the command has ended: whether the shell that follows it echoes a typed command
    // and prints its output at column 1 of the next line, that is, the terminal was restored.
    bool shellWorks(std::chrono::milliseconds timeout = defaultTimeout) {
        sendText("echo KORV-$((40+2))");
        sendKeys("Enter");
        // The echo may be typed before the shell has written its prompt, which then stands in
        // front of the answer ("$ KORV-42").
        return waitFor(
            [](const Lines& s) {
                for (std::size_t i = 1; i < s.size(); ++i)
                    if (s[i - 1].find("echo KORV-$((40+2))") != std::string::npos &&
                        (s[i].rfind("KORV-42 ", 0) == 0 || s[i].rfind("$ KORV-42 ", 0) == 0))
                        return true;
                return false;
            },
            timeout);
    }
    // The process id of the command (it replaced the shell that wrote it), or 0.
    pid_t programPid(std::chrono::milliseconds timeout = defaultTimeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::string s = test_support::readFile(root_ / "pid");
            if (!s.empty() && s.back() == '\n') return static_cast<pid_t>(std::atoi(s.c_str()));
            if (std::chrono::steady_clock::now() >= until) return 0;
            std::this_thread::sleep_for(poll);
        }
    }
    bool signalProgram(int sig) {
        pid_t pid = programPid();
        return pid > 0 && ::kill(pid, sig) == 0;
    }

    void resize(int width, int height) {
        options_.width = width;
        options_.height = height;
        tmux({"resize-window", "-t", "t", "-x", std::to_string(width), "-y",
              std::to_string(height)});
    }

    void writeFile(const std::string& name, const std::string& content) const {
        test_support::writeFile(dir_ / name, content);
    }
    std::string readFile(const std::string& name) const {
        return test_support::readFile(dir_ / name);
    }

    static constexpr std::chrono::milliseconds escPause{150};
    static constexpr std::chrono::milliseconds poll{20};

private:
    void writeControl(const std::string& name, const std::string& content) const {
        test_support::writeFile(root_ / name, content);
    }

    ProcessResult tmux(std::vector<std::string> args) {
        std::vector<std::string> argv{"tmux", "-u", "-L", socket_};
        argv.insert(argv.end(), args.begin(), args.end());
        return detail::spawnAndWait(argv, "/dev/null", root_.path());
    }

    SessionOptions options_;
    test_support::ScratchDir root_{"korv-e2e-"}; // harness files, kept when the test failed
    std::filesystem::path dir_; // the program's working directory, nothing of the harness
    std::string socket_;
    bool started_ = false;
    std::string startError_;
    Lines last_;
    std::pair<int, int> lastCursor_{0, 0};
};

} // namespace korvante::e2e

#define KORVANTE_REQUIRE_TMUX()                                                                    \
    do {                                                                                           \
        if (!::korvante::e2e::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";   \
    } while (0)
