#include "cli/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace korvante::cli {

namespace {

// Opens a regular file for reading without waiting on anything else.
int openRegular(const std::string& path, FileResult& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = FileResult::systemFailure(path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = FileResult::failure(path, S_ISDIR(st.st_mode) ? "is a directory"
                                                              : "is not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to count bytes from fd; false on a read error.
bool readUpTo(int fd, std::size_t count, std::string& out) {
    out.clear();
    char buffer[65536];
    while (out.size() < count) {
        const std::size_t want = std::min(sizeof buffer, count - out.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

FileText readTextFile(const std::string& path, std::size_t limit) {
    FileText file;
    const int fd = openRegular(path, file.result);
    if (fd < 0) return file;
    // One byte past the limit tells a file that is too long.
    if (!readUpTo(fd, limit + 1, file.text))
        file.result = FileResult::systemFailure(path, errno);
    else if (file.text.size() > limit)
        file.result =
            FileResult::failure(path, "too long (more than " + std::to_string(limit) + " bytes)");
    ::close(fd);
    return file;
}

FileText readFileStart(const std::string& path, std::size_t count) {
    FileText file;
    const int fd = openRegular(path, file.result);
    if (fd < 0) return file;
    if (!readUpTo(fd, count, file.text)) file.result = FileResult::systemFailure(path, errno);
    ::close(fd);
    return file;
}

namespace {

// A target that is not a regular file (or a link to one) is refused as it always was: what a
// link to a directory or a device points to is no file to replace.
FileResult notAFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return FileResult::failure(path,
                               S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file");
}

// Writes text to a pending file beside its target, synced when sync.
FileResult writePending(PendingFile& file, std::string_view text, bool sync) {
    FileResult r = notAFile(file.target());
    if (r.ok()) r = file.open();
    if (r.ok()) r = file.write(text);
    if (r.ok()) r = file.close(sync);
    if (!r.ok()) file.discard();
    return r;
}

} // namespace

FileResult replaceFile(const std::string& path, std::string_view text) {
    PendingFile file(path);
    if (FileResult r = writePending(file, text, true); !r.ok()) return r;
    return file.replace();
}

FileResult FileBatch::add(const std::string& path, std::string_view text) {
    PendingFile file(path);
    if (FileResult r = writePending(file, text, false); !r.ok()) return r;
    pending_.push_back(std::move(file));
    return {};
}

namespace {

// Syncs every file, many at a time: the file system's journal then commits many of them in
// one commit, and the disk flushes its cache once for many, instead of once for each file.
// Each is opened again for it (a sync is of the file, whatever descriptor it is made through).
// The errno of each file that could not be synced, 0 for the others.
std::vector<int> syncEach(const std::vector<PendingFile>& files) {
    std::vector<int> errors(files.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < files.size();) {
            const int fd = ::open(files[i].path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0) errors[i] = errno != 0 ? errno : EIO;
            if (fd >= 0) ::close(fd);
        }
    };
    // Many syncs in flight: the writes of files whose inodes share a block, and the cache
    // flushes, are then made once for many files.
    constexpr std::size_t syncThreads = 128;
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min(syncThreads, files.size()); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return errors;
}

} // namespace

FileResult FileBatch::place(std::vector<std::string>& placed) {
    if (pending_.empty()) return {};
    // Every file of the batch is on disk before any of them takes its name; the syncs are of
    // these files alone, nothing else of the file system.
    const std::vector<int> errors = syncEach(pending_);
    FileResult problem;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        PendingFile& file = pending_[i];
        if (problem.ok() && errors[i] != 0)
            problem = FileResult::systemFailure(file.target(), errors[i]);
        if (problem.ok()) problem = file.replace(false);
        if (problem.ok())
            placed.push_back(file.target());
        else
            file.discard();
    }
    pending_.clear();
    syncDirectory(directory_);
    return problem;
}

FileResult ensureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A file of that name is reported as not a directory.
    if (ec && ec != std::errc::file_exists && ec != std::errc::not_a_directory)
        return FileResult::failure(path, ec.message());
    return writableDirectory(path);
}

FileResult writableDirectory(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileResult::systemFailure(path, errno);
    if (!S_ISDIR(st.st_mode)) return FileResult::failure(path, "is not a directory");
    if (::access(path.c_str(), W_OK | X_OK) != 0) return FileResult::systemFailure(path, errno);
    return {};
}

} // namespace korvante::cli
