#include "generator/staged_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace korvante {

namespace {

constexpr std::size_t flushSize = 1 << 16;

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

} // namespace

StagedFile::StagedFile(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

StagedFile::~StagedFile() {
    discard();
}

void StagedFile::fail(int errorNumber) {
    if (error_.empty())
        error_ = "Cannot write " + name_ + ": " + std::generic_category().message(errorNumber);
}

void StagedFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool StagedFile::open() {
    // Created with O_EXCL under a name of this process, so the umask gives it the usual mode.
    const std::string base = joinPath(directory_, "." + name_ + "." + std::to_string(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base + "." + std::to_string(attempt);
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = std::move(path);
            return true;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
    return false;
}

bool StagedFile::drain() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

void StagedFile::writeLine(std::string_view line) {
    if (fd_ < 0 || failed()) return;
    const auto end = line.find_last_not_of(' ');
    buffer_.append(line.substr(0, end == std::string_view::npos ? 0 : end + 1));
    buffer_ += '\n';
    if (buffer_.size() >= flushSize) drain();
}

bool StagedFile::commit() {
    if (fd_ < 0 || failed() || !drain()) {
        discard();
        return false;
    }
    if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
    if (::close(fd_) != 0 && !failed()) fail(errno);
    fd_ = -1;
    if (!failed() && std::rename(tempPath_.c_str(), joinPath(directory_, name_).c_str()) != 0)
        fail(errno);
    if (failed()) {
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

} // namespace korvante
