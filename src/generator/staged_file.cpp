/*
 * Gathers lines in memory, passes them on in blocks and puts the file in place only in commit,
 * unless a failure kept in problem_ has stopped it.
 */
#include "generator/staged_file.h"

#include "core/paths.h"

namespace korvante {

namespace {

constexpr std::size_t flushSize = 1 << 16;

} // namespace

StagedFile::StagedFile(std::string directory, std::string name)
    : name_(std::move(name)), file_(joinPath(directory, name_)) {}

void StagedFile::fail(const FileResult& r) {
    // Successful results pass through and later failures are ignored, so problem_ keeps the first
    // cause.
    if (problem_.ok() && !r.ok()) {
        problem_ = r.systemError() != 0
                       ? FileResult::systemFailure(name_, r.systemError(), r.status())
                       : FileResult::failure(name_, r.reason(), r.status());
        file_.discard();
    }
}

FileResult StagedFile::open() {
    fail(file_.open());
    return problem_;
}

bool StagedFile::drain() {
    fail(file_.write(buffer_));
    buffer_.clear();
    return !failed();
}

void StagedFile::writeLine(std::string_view line) {
    if (file_.path().empty() || failed()) return;
    const auto end = line.find_last_not_of(' ');
    buffer_.append(line.substr(0, end == std::string_view::npos ? 0 : end + 1));
    buffer_ += '\n';
    if (buffer_.size() >= flushSize) drain();
}

FileResult StagedFile::commit() {
    // Without a path writeLine drops its lines, so commit must not report success.
    if (file_.path().empty() && problem_.ok()) fail(FileResult::systemFailure(name_, EBADF));
    // The buffer may still hold up to 65535 bytes, which must go out before the close.
    if (!failed() && drain()) fail(file_.close(true));
    if (!failed()) fail(file_.replace());
    return problem_;
}

} // namespace korvante
