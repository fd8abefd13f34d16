#include "trial/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace korvante {

namespace {

// How long a child that was asked to stop has before it is killed.
constexpr int graceMs = 1000;

sigset_t setOf(std::initializer_list<int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals) sigaddset(&set, s);
    return set;
}

sigset_t stopSignals() {
    return setOf({SIGHUP, SIGTERM, SIGINT, SIGQUIT});
}

bool endsTheWait(int sig, bool interruptible) {
    return sig == SIGHUP || sig == SIGTERM || (interruptible && (sig == SIGINT || sig == SIGQUIT));
}

// The signals of a set, blocked while it lives and read from a descriptor. The mask before is
// given back at the end; a stop signal read here is not delivered again.
class SignalQueue {
public:
    explicit SignalQueue(const sigset_t& set) : set_(set) {
        sigprocmask(SIG_BLOCK, &set_, &old_);
        fd_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~SignalQueue() {
        if (fd_ >= 0) close(fd_);
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalQueue(const SignalQueue&) = delete;
    SignalQueue& operator=(const SignalQueue&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // The next signal of the set that has arrived, or 0.
    int next() {
        signalfd_siginfo info{};
        if (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            return static_cast<int>(info.ssi_signo);
        return 0;
    }

    // Waits up to timeoutMs (-1: without end) for a signal of the set, or for other (another
    // descriptor, -1 for none) to be ready; returns the signal or 0.
    int wait(int timeoutMs, int other = -1, short* otherEvents = nullptr) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {other, POLLIN, 0}};
        const nfds_t count = other >= 0 ? 2 : 1;
        if (otherEvents) *otherEvents = 0;
        const int ready = poll(fds, count, timeoutMs);
        if (ready <= 0) return 0;
        if (other >= 0 && otherEvents) *otherEvents = fds[1].revents;
        return (fds[0].revents & POLLIN) ? next() : 0;
    }

private:
    sigset_t set_;
    sigset_t old_;
    int fd_ = -1;
};

int statusOf(int raw, int& signal) {
    signal = 0;
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) {
        signal = WTERMSIG(raw);
        return 128 + signal;
    }
    return 1;
}

// Whether the child has ended; its status is then in raw.
bool reaped(pid_t pid, int& raw) {
    for (;;) {
        const pid_t r = waitpid(pid, &raw, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno == EINTR) continue;
        return r < 0; // no such child any more: nothing left to wait for
    }
}

// Ends a child after sig: the same signal, then SIGKILL when it is still there after the grace
// time. Returns its status.
int endChild(pid_t pid, int sig, SignalQueue& queue, int& stopSignal) {
    int raw = 0;
    kill(pid, sig);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    while (!reaped(pid, raw)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        const int more = queue.wait(static_cast<int>(left));
        if (more == SIGHUP || more == SIGTERM) stopSignal = stopSignal ? stopSignal : more;
    }
    return raw;
}

} // namespace

ChildEnd runChild(const ChildRequest& request) {
    ChildEnd end;
    if (request.argv.empty()) {
        end.result = ChildEnd::Result::NotStarted;
        end.reason = "nothing to run";
        return end;
    }
    // A missing directory would fail the start like a missing program.
    struct stat st {};
    if (!request.directory.empty() &&
        (::stat(request.directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        end.result = ChildEnd::Result::NotStarted;
        end.reason = request.directory + ": no such directory";
        return end;
    }
    // SIGCHLD joins the stop signals in the queue, so the end of the child wakes the wait.
    SignalQueue queue(setOf({SIGCHLD, SIGHUP, SIGTERM, SIGINT, SIGQUIT}));
    if (!queue.ok()) {
        end.result = ChildEnd::Result::NotStarted;
        end.reason = std::string("cannot wait for signals: ") + std::strerror(errno);
        return end;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    if (!request.outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, request.outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // The child starts with no signal blocked, whatever is held here.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : request.environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    pid_t pid = 0;
    const bool searchPath = request.argv[0].find('/') == std::string::npos;
    const int rc = searchPath
                       ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data())
                       : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        end.result = rc == ENOENT ? ChildEnd::Result::NotFound : ChildEnd::Result::NotStarted;
        end.reason = std::strerror(rc);
        return end;
    }

    int raw = 0;
    for (;;) {
        if (reaped(pid, raw)) break;
        const int sig = queue.wait(-1);
        if (endsTheWait(sig, request.interruptible)) {
            end.stopSignal = sig;
            raw = endChild(pid, sig, queue, end.stopSignal);
            break;
        }
        if (sig == SIGINT) end.interrupted = true;
    }
    // Signals that came with the end of the child: a stop is still handed on, the rest were
    // the child's.
    while (int sig = queue.next()) {
        if (!end.stopSignal && endsTheWait(sig, request.interruptible))
            end.stopSignal = sig;
        else if (sig == SIGINT && !request.interruptible)
            end.interrupted = true;
    }
    end.exitStatus = statusOf(raw, end.signal);
    return end;
}

int waitForEnter() {
    SignalQueue queue(stopSignals());
    if (!queue.ok()) return 0;
    for (;;) {
        short events = 0;
        const int sig = queue.wait(-1, STDIN_FILENO, &events);
        if (sig == SIGHUP || sig == SIGTERM) return sig;
        if (sig == SIGINT || sig == SIGQUIT) return 0;
        if (events & (POLLHUP | POLLERR | POLLNVAL)) return 0;
        if (events & POLLIN) {
            char buffer[64];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return 0;
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n' || buffer[i] == '\r') return 0;
        }
    }
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = stopSignals();
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() {
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

int StopSignalsHeld::pending() {
    const sigset_t set = stopSignals();
    const timespec now{0, 0};
    const int sig = sigtimedwait(&set, nullptr, &now);
    return sig > 0 ? sig : 0;
}

} // namespace korvante
