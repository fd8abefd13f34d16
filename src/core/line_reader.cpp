#include "core/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utf8.h"

namespace korvante {

namespace {

constexpr int ctrlZ = 26;
constexpr std::size_t tabStop = 8;

// A character decoded from several UTF-8 bytes is its code with this mark, so that it is never
// taken for a line end, a tab or Ctrl-Z.
constexpr int textMark = 0x100;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Only regular files: a pipe or a device could hold the program in its open or its reads,
// beyond the reach of its keys and signals.
bool readable(const struct stat& st) {
    return S_ISREG(st.st_mode);
}

FileStatus openFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileStatus::missing();
    case EACCES:
    case EPERM:
    case EISDIR:
        return FileStatus::notUsable();
    default:
        return FileStatus::permanentError();
    }
}

} // namespace

LineReader::~LineReader() {
    close();
}

FileStatus LineReader::open(const std::string& path, int recordLength) {
    close();
    // Look before opening: opening a device may block or act on it. The open is
    // non-blocking too, in case a pipe took the name since; what it opened is looked at again.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return openFailure(errno);
    if (!readable(st)) return FileStatus::notUsable();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailure(errno);
    if (::fstat(fd, &st) != 0 || !readable(st)) {
        ::close(fd);
        return FileStatus::notUsable();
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
    return FileStatus::ok();
}

FileStatus LineReader::openText(std::string text, int recordLength) {
    close();
    // A stream over no bytes is refused; a Ctrl-Z alone ends the text as the end does.
    text_ = text.empty() ? std::string(1, static_cast<char>(ctrlZ)) : std::move(text);
    file_ = ::fmemopen(text_.data(), text_.size(), "rb");
    if (file_ == nullptr) return FileStatus::permanentError();
    recordLength_ = recordLength > 0 ? static_cast<std::size_t>(recordLength) : 1;
    ended_ = false;
    pending_ = -1;
    return FileStatus::ok();
}

void LineReader::close() {
    if (file_ != nullptr) std::fclose(file_);
    text_.clear();
    file_ = nullptr;
    ended_ = false;
    pending_ = -1;
    decided_ = false;
    utf8_ = false;
    ahead_.clear();
    aheadAt_ = 0;
}

void LineReader::decide() {
    decided_ = true;
    if (code_ == nullptr) return;
    while (ahead_.size() < decisionBytes) {
        const int c = fileByte();
        if (c == EOF) break;
        ahead_.push_back(static_cast<char>(c));
        if (c == ctrlZ) break; // nothing after it is read
    }
    // At the limit the file may go on: a character cut there is not a fault.
    const bool more = ahead_.size() == decisionBytes && ahead_.back() != ctrlZ;
    const std::string_view text(ahead_);
    const std::size_t start = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    for (std::size_t i = start; i < text.size();) {
        std::size_t length = 0;
        char32_t codePoint = 0;
        const Utf8 result = decodeUtf8(text.substr(i), length, codePoint);
        if (result == Utf8::Short && more) break;
        if (result != Utf8::Valid) return;
        if (codePoint >= 0x80 && !code_(codePoint)) return;
        i += length;
    }
    utf8_ = true;
    aheadAt_ = start;
}

int LineReader::fileByte() {
    return std::getc(file_);
}

int LineReader::nextByte() {
    if (aheadAt_ < ahead_.size()) return static_cast<unsigned char>(ahead_[aheadAt_++]);
    return fileByte();
}

int LineReader::decoded() {
    const int lead = nextByte();
    if (!utf8_ || lead == EOF || lead < 0x80) return lead;
    char bytes[4] = {static_cast<char>(lead)};
    std::size_t have = 1;
    std::size_t length = 0;
    char32_t codePoint = 0;
    Utf8 result = Utf8::Short;
    while ((result = decodeUtf8({bytes, have}, length, codePoint)) == Utf8::Short) {
        const int c = nextByte();
        if (c == EOF) break;
        bytes[have++] = static_cast<char>(c);
    }
    if (result == Utf8::Valid) {
        if (const auto code = code_(codePoint)) return textMark | *code;
    }
    // Only past the bytes the choice was made on: such a sequence is read byte for byte.
    ahead_ = std::string(bytes + 1, have - 1) + ahead_.substr(aheadAt_);
    aheadAt_ = 0;
    return lead;
}

int LineReader::get() {
    if (pending_ >= 0) {
        int c = pending_;
        pending_ = -1;
        return c;
    }
    return decoded();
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
    if (!decided_) decide();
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
            record[col++] = static_cast<char>(c & 0xFF);
        if (col == recordLength_) {
            endOfFullRecord();
            return true;
        }
    }
}

} // namespace korvante
