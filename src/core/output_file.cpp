#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvante {

namespace {

constexpr const char* pipeReason = "is a pipe, not a file";

bool isPipe(const struct stat& st) {
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

} // namespace

// A file written where it is must be the file of that name and of no other: a symbolic link
// is followed only to a device (a printer, say), and a regular file with other names (hard
// links) is not written, since that would write the file under its other names too (a link
// planted in the directory could name a library).
const char* notThisFile(const std::string& path, bool& link) {
    struct stat st {};
    link = false;
    if (::lstat(path.c_str(), &st) != 0) return nullptr;
    if (S_ISLNK(st.st_mode)) {
        link = true;
        if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) return nullptr;
        return "is a symbolic link to another file; not followed";
    }
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) return "has other names (hard links); not written";
    return nullptr;
}

OutputFile openOutputFile(const std::string& path, bool append) {
    bool link = false;
    if (const char* reason = notThisFile(path, link))
        return {-1, FileResult::failure(path, reason, FileStatus::notUsable())};
    // Look first, so that a pipe is not emptied or touched at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && isPipe(st))
        return {-1, FileResult::failure(path, pipeReason, FileStatus::notUsable())};
    // Non-blocking, for a pipe put there since: its open fails at once without a reader
    // (ENXIO) instead of waiting for one. The descriptor stays non-blocking, so a slow device
    // fails a write instead of holding it; a regular file does not notice.
    // A link put there since is not followed either.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (link ? 0 : O_NOFOLLOW) |
                      (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == ELOOP)
        return {-1, FileResult::failure(path, "is a symbolic link to another file; not followed",
                                        FileStatus::notUsable())};
    if (fd < 0 && errno == ENXIO)
        return {-1, FileResult::failure(path, pipeReason, FileStatus::notUsable())};
    if (fd < 0) return {-1, FileResult::systemFailure(path, errno)};
    if (::fstat(fd, &st) != 0 || isPipe(st)) {
        ::close(fd);
        return {-1, FileResult::failure(path, pipeReason, FileStatus::notUsable())};
    }
    return {fd, {}};
}

} // namespace korvante
