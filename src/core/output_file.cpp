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

OutputFile openOutputFile(const std::string& path, bool append) {
    // Look first, so that a pipe is not emptied or touched at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && isPipe(st)) return {-1, pipeReason};
    // Non-blocking, for a pipe put there since: its open fails at once without a reader
    // (ENXIO) instead of waiting for one. The descriptor stays non-blocking, so a slow device
    // fails a write instead of holding it; a regular file does not notice.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return {-1, errno == ENXIO ? pipeReason : std::strerror(errno)};
    if (::fstat(fd, &st) != 0 || isPipe(st)) {
        ::close(fd);
        return {-1, pipeReason};
    }
    return {fd, ""};
}

} // namespace korvante
