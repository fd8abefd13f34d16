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

std::string reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Opens a regular file for reading without waiting on anything else.
int openRegular(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reason(path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? path + ": is a directory" : path + ": is not a regular file";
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

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace

FileText readTextFile(const std::string& path, std::size_t limit) {
    FileText file;
    const int fd = openRegular(path, file.error);
    if (fd < 0) return file;
    // One byte past the limit tells a file that is too long.
    if (!readUpTo(fd, limit + 1, file.text))
        file.error = reason(path, errno);
    else if (file.text.size() > limit)
        file.error = path + ": too long (more than " + std::to_string(limit) + " bytes)";
    ::close(fd);
    return file;
}

FileText readFileStart(const std::string& path, std::size_t count) {
    FileText file;
    const int fd = openRegular(path, file.error);
    if (fd < 0) return file;
    if (!readUpTo(fd, count, file.text)) file.error = reason(path, errno);
    ::close(fd);
    return file;
}

namespace {

std::string directoryOf(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? "." : directory;
}

// Writes text to a new file beside path (synced when sync), named in temporary. "" or the
// failure; no temporary file is left after one. With keep the file stays open, its descriptor
// in *keep.
std::string writeTemporary(const std::string& path, std::string_view text, bool sync,
                           std::string& temporary, int* keep = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? path + ": is a directory" : path + ": is not a regular file";
    const std::string name = std::filesystem::path(path).filename().string();
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = pathIn(directoryOf(path), "." + name + ".new-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(attempt));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return reason(path, errno);
    bool done = writeAll(fd, text) && (!sync || ::fsync(fd) == 0);
    int error = errno;
    if (done && keep != nullptr) {
        *keep = fd;
        return "";
    }
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done) return "";
    ::unlink(temporary.c_str());
    return reason(path, error != 0 ? error : EIO);
}

} // namespace

std::string replaceFile(const std::string& path, std::string_view text) {
    std::string temporary;
    if (std::string problem = writeTemporary(path, text, true, temporary); !problem.empty())
        return problem;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return reason(path, error);
    }
    syncDirectory(directoryOf(path));
    return "";
}

FileBatch::~FileBatch() {
    for (const auto& file : pending_) {
        ::close(file.fd);
        ::unlink(file.temporary.c_str());
    }
}

std::string FileBatch::add(const std::string& path, std::string_view text) {
    Pending file{path, {}, -1};
    if (std::string problem = writeTemporary(path, text, false, file.temporary, &file.fd);
        !problem.empty())
        return problem;
    // The file's pages start on their way to the disk now, so that the sync in place() finds
    // little left to wait for.
    ::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    pending_.push_back(std::move(file));
    return "";
}

namespace {

// Syncs every file, many at a time: the file system's journal then commits many of them in
// one commit, and the disk flushes its cache once for many, instead of once for each file.
// The errno of each failed sync, 0 for the others.
std::vector<int> syncEach(const std::vector<int>& fds) {
    std::vector<int> errors(fds.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < fds.size();)
            if (::fsync(fds[i]) != 0) errors[i] = errno != 0 ? errno : EIO;
    };
    constexpr std::size_t syncThreads = 32;
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min(syncThreads, fds.size()); ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    return errors;
}

} // namespace

std::string FileBatch::place(std::vector<std::string>& placed) {
    if (pending_.empty()) return "";
    // Every file of the batch is on disk before any of them takes its name; the syncs are of
    // these files alone, nothing else of the file system.
    std::vector<int> fds;
    for (const auto& file : pending_) fds.push_back(file.fd);
    const std::vector<int> errors = syncEach(fds);
    std::string problem;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& file = pending_[i];
        int error = errors[i];
        if (::close(file.fd) != 0 && error == 0) error = errno;
        if (problem.empty() && error != 0) problem = reason(file.path, error);
        if (problem.empty() && ::rename(file.temporary.c_str(), file.path.c_str()) != 0)
            problem = reason(file.path, errno);
        if (problem.empty())
            placed.push_back(file.path);
        else
            ::unlink(file.temporary.c_str());
    }
    pending_.clear();
    syncDirectory(directory_);
    return problem;
}

void syncDirectory(const std::string& path) {
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string ensureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A file of that name is reported as not a directory.
    if (ec && ec != std::errc::file_exists && ec != std::errc::not_a_directory)
        return path + ": " + ec.message();
    return writableDirectory(path);
}

std::string writableDirectory(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return reason(path, errno);
    if (!S_ISDIR(st.st_mode)) return path + ": is not a directory";
    if (::access(path.c_str(), W_OK | X_OK) != 0) return reason(path, errno);
    return "";
}

std::string pathIn(const std::string& directory, std::string_view name) {
    if (directory.empty() || directory == ".") return std::string(name);
    std::string path = directory;
    if (path.back() != '/') path += '/';
    return path.append(name);
}

} // namespace korvante::cli
