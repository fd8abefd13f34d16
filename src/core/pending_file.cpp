#include "core/pending_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/paths.h"

namespace korvante {

namespace {

// The paths of the pending files of the process, where a signal handler can reach them: the
// one place outside a call chain that has to know them. A slot holds a path of its own
// (malloc'd) or null; a full table only means that a file is not removed on a signal. Room for
// the largest batch of pending files (export --all) and more.
constexpr std::size_t slotCount = 16384;
std::array<std::atomic<char*>, slotCount> pendingPaths{};
// Where the search for a free slot starts: after the slot taken last, so that a batch of
// thousands of files does not search the taken slots again for each file.
std::atomic<std::size_t> nextSlot{0};
static_assert(std::atomic<char*>::is_always_lock_free);

constexpr std::array<int, 3> stopSignals = {SIGINT, SIGTERM, SIGHUP};

// Keeps the stop signals off while a file and its slot change together, so that the handler
// never sees a file without its path or a path of a file that is not ours.
class StopSignalsOff {
public:
    StopSignalsOff() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : stopSignals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~StopSignalsOff() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    StopSignalsOff(const StopSignalsOff&) = delete;
    StopSignalsOff& operator=(const StopSignalsOff&) = delete;

private:
    sigset_t old_;
};

int keepPath(const std::string& path) {
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (copy == nullptr) return -1;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    const std::size_t start = nextSlot.load(std::memory_order_relaxed);
    for (std::size_t n = 0; n < slotCount; ++n) {
        const std::size_t i = (start + n) % slotCount;
        char* expected = nullptr;
        if (pendingPaths[i].compare_exchange_strong(expected, copy)) {
            nextSlot.store(i + 1, std::memory_order_relaxed);
            return static_cast<int>(i);
        }
    }
    std::free(copy);
    return -1;
}

void forgetPath(int slot) {
    if (slot < 0) return;
    std::free(pendingPaths[static_cast<std::size_t>(slot)].exchange(nullptr));
}

// Only async-signal-safe calls: unlink, sigaction, raise.
void removeAndEnd(int sig) {
    for (auto& slot : pendingPaths)
        if (char* path = slot.load()) ::unlink(path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    // Delivered, with its default action, as soon as the handler returns.
    raise(sig);
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Whether a regular file at the target may be replaced, by the rules in the header.
FileResult replaceable(const std::string& target, const struct stat& st) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno != EACCES && errno != EPERM) return FileResult::systemFailure(target, errno);
        return FileResult::failure(
            target, "is read-only for this user (mode " + octal(st.st_mode) + "); not replaced",
            FileStatus::notUsable());
    }
    if (st.st_nlink > 1)
        return FileResult::failure(target,
                                   "has other names (" + std::to_string(st.st_nlink) +
                                       " hard links); not replaced",
                                   FileStatus::notUsable());
    if (st.st_uid != ::geteuid() && ::geteuid() != 0)
        return FileResult::failure(target, "belongs to another user; not replaced",
                                   FileStatus::notUsable());
    return {};
}

// The new file takes over the mode, owner and group of the one it replaces. A group that cannot
// be given (one the user is not in) takes the group's permissions off instead of handing them
// to another group. A mode that cannot be set fails the replacement only where the new file
// would let someone read or write what the old one did not.
FileResult keepProtection(int fd, const struct stat& old, const std::string& target) {
    mode_t mode = old.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return FileResult::systemFailure(target, errno);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, (uid_t)-1, old.st_gid) != 0)
            mode &= ~static_cast<mode_t>(070);
    }
    if (::fchmod(fd, mode) != 0 && (now.st_mode & 0777 & ~mode) != 0)
        return FileResult::systemFailure(target, errno);
    return {};
}

} // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {}

PendingFile::~PendingFile() {
    discard();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)), path_(std::move(other.path_)), fd_(other.fd_),
      slot_(other.slot_) {
    other.path_.clear();
    other.fd_ = -1;
    other.slot_ = -1;
}

FileResult PendingFile::open() {
    discard();
    struct stat st {};
    bool replacing = false;
    if (::lstat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return FileResult::systemFailure(target_, EISDIR);
        if (S_ISREG(st.st_mode)) {
            if (FileResult r = replaceable(target_, st); !r.ok()) return r;
            replacing = true;
        }
        // A symbolic link, or a kind the caller let through, is replaced as it is.
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return FileResult::systemFailure(target_, errno);
    }

    const std::string base = joinPath(directoryOf(target_), "." + baseNameOf(target_) + ".new-" +
                                                                std::to_string(::getpid()) + "-");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base + std::to_string(attempt);
        StopSignalsOff off;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            path_ = std::move(path);
            slot_ = keepPath(path_);
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) return FileResult::systemFailure(target_, errno);
    if (replacing) {
        if (FileResult r = keepProtection(fd_, st, target_); !r.ok()) {
            discard();
            return r;
        }
    }
    return {};
}

FileResult PendingFile::write(std::string_view bytes) {
    if (fd_ < 0) return FileResult::systemFailure(target_, EBADF);
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        // A write that puts nothing without an error is a full device all the same.
        if (put <= 0) return FileResult::systemFailure(target_, put < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

FileResult PendingFile::close(bool sync) {
    if (fd_ < 0) return FileResult::systemFailure(target_, EBADF);
    int error = 0;
    if (sync && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error != 0) return FileResult::systemFailure(target_, error);
    return {};
}

FileResult PendingFile::replace(bool syncTheDirectory) {
    if (path_.empty() || fd_ >= 0) return FileResult::systemFailure(target_, EBADF);
    {
        StopSignalsOff off;
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            return FileResult::systemFailure(target_, errno);
        forgetPath(slot_);
        slot_ = -1;
        path_.clear();
    }
    if (syncTheDirectory) syncDirectory(directoryOf(target_));
    return {};
}

FileResult PendingFile::placeIfNew() {
    if (path_.empty() || fd_ >= 0) return FileResult::systemFailure(target_, EBADF);
    bool linked = false;
    int rc = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
    // Without that kind of rename in the file system, a second name and the first removed;
    // without links either, a look for the name just before a plain rename.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::link(path_.c_str(), target_.c_str());
        linked = rc == 0;
    }
    if (rc != 0 && (errno == EPERM || errno == EOPNOTSUPP)) {
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0)
            errno = EEXIST;
        else
            rc = ::rename(path_.c_str(), target_.c_str());
    }
    if (rc != 0) {
        if (errno == EEXIST)
            return FileResult::failure(target_, "already exists; not replaced",
                                       FileStatus::notUsable());
        return FileResult::systemFailure(target_, errno, FileStatus::notUsable());
    }
    {
        StopSignalsOff off;
        if (linked) ::unlink(path_.c_str());
        forgetPath(slot_);
        slot_ = -1;
        path_.clear();
    }
    syncDirectory(directoryOf(target_));
    return {};
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (path_.empty()) return;
    StopSignalsOff off;
    ::unlink(path_.c_str());
    forgetPath(slot_);
    slot_ = -1;
    path_.clear();
}

RemovedOnStop::RemovedOnStop(const std::string& path) : slot_(keepPath(path)) {}

RemovedOnStop::~RemovedOnStop() {
    forgetPath(slot_);
}

void syncDirectory(const std::string& directory) {
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void removePendingFilesOnStopSignals() {
    for (int sig : stopSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = removeAndEnd;
        sigemptyset(&sa.sa_mask);
        for (int other : stopSignals) sigaddset(&sa.sa_mask, other);
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace korvante
