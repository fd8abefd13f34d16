#include "core/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvante {

namespace {

constexpr int ctrlZ = 26;
constexpr std::size_t tabStop = 8;

// Only regular files: a pipe or a device could hold the program in its open or its reads,
// beyond the reach of its keys and signals.
bool readable(const struct stat& st) {
    return S_ISREG(st.st_mode);
}

std::string openFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "35";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "37";
    default:
        return "30";
    }
}

} // namespace

LineReader::~LineReader() {
    close();
}

std::string LineReader::open(const std::string& path, int recordLength) {
    close();
    // Look before opening: opening a device may block or act on it. The open is
    // non-blocking too, in case a pipe took the name since; what it opened is looked at again.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return openFailure(errno);
    if (!readable(st)) return "37";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailure(errno);
    if (::fstat(fd, &st) != 0 || !readable(st)) {
        ::close(fd);
        return "37";
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        return openFailure(error);
    }
    file_ = f;
    recordLength_ = recordLength > 0 ? static_cast<std::size_t>(recordLength) : 1;
    ended_ = false;
    pending_ = -1;
    return "00";
}

void LineReader::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    ended_ = false;
    pending_ = -1;
}

int LineReader::get() {
    if (pending_ >= 0) {
        int c = pending_;
        pending_ = -1;
        return c;
    }
    return std::getc(file_);
}

// A carriage return ends the line; a line feed right after it belongs to the same line end.
void LineReader::afterCarriageReturn() {
    int d = get();
    if (d == EOF)
        ended_ = true;
    else if (d != '\n')
        pending_ = d;
}

void LineReader::endOfFullRecord() {
    int c = get();
    if (c == '\r') {
        afterCarriageReturn();
    } else if (c == ctrlZ || c == EOF) {
        ended_ = true;
    } else if (c != '\n') {
        pending_ = c; // the line goes on in the next record
    }
}

bool LineReader::next(std::string& record) {
    if (file_ == nullptr || ended_) return false;
    record.assign(recordLength_, ' ');
    std::size_t col = 0;
    bool started = false;
    for (;;) {
        int c = get();
        if (c == EOF || c == ctrlZ) {
            ended_ = true;
            return started; // a last line without its line end still counts
        }
        if (c == '\n') return true;
        if (c == '\r') {
            afterCarriageReturn();
            return true;
        }
        started = true;
        if (c == '\t')
            col = std::min((col / tabStop + 1) * tabStop, recordLength_);
        else
            record[col++] = static_cast<char>(c);
        if (col == recordLength_) {
            endOfFullRecord();
            return true;
        }
    }
}

} // namespace korvante
