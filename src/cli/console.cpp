/*
 * Writes a subcommand's data to one stream and its messages and progress to another. A failed data
 * write is not returned to the caller: the first error is kept in outError_, later data is
 * dropped, and finish() turns the error into a message and exit status 1. A command that writes
 * data therefore has to end with finish().
 */
#include "cli/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "core/quoting.h"

namespace korvante::cli {

namespace {

// "Cannot read X" becomes "cannot read X": a first word of a capital and small letters, then a
// space. A file name first is never such a word (shownName quotes a name with a space).
std::string lowerFirstWord(std::string text) {
    std::size_t i = 1;
    while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') ++i;
    // In "Cannot read X" i stops at 6, the space, and the C is lowered; in "FORMIN.DAT: ..." it
    // stays 1 and nothing changes.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && i > 1 && i < text.size() &&
        text[i] == ' ')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

void Console::message(std::string_view text) {
    std::string line = "korvante: " + lowerFirstWord(withoutControls(text)) + '\n';
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
}

int Console::usage(std::string_view subcommand, std::string_view text) {
    message(std::string(subcommand) + ": " + std::string(text) + " (korvante " +
            std::string(subcommand) + " --help)");
    return exitUsage;
}

void Console::data(std::string_view bytes) {
    if (outError_ != 0 || bytes.empty()) return;
    // Cleared so that an older errno is not taken for this failure; if fwrite sets none, EIO
    // stands in.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
        outError_ = errno != 0 ? errno : EIO;
}

void Console::dataLine(std::string_view line) {
    data(line);
    data("\n");
}

int Console::finish(int status) {
    errno = 0;
    // Data that fwrite took may still be in the buffer, so a full disk can show only at this
    // flush. An earlier error is kept, being the first cause.
    if ((std::fflush(out_) != 0 || std::ferror(out_) != 0) && outError_ == 0)
        outError_ = errno != 0 ? errno : EIO;
    if (outError_ == 0) return status;
    message(std::string("standard output: ") + std::strerror(outError_));
    return exitFailure;
}

bool Console::isOutput(const std::string& path) const {
    if (path == "-") return true;
    const int fd = ::fileno(out_);
    struct stat named {};
    struct stat out {};
    // Device and inode are compared, not names, so a link to the redirected output matches too. A
    // path that does not exist yet never does.
    return fd >= 0 && ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

Progress::Progress(Console& console, std::string what, std::size_t total)
    : console_(console), what_(std::move(what)), total_(total) {}

Progress::~Progress() {
    if (shownWidth_ == 0) return;
    const std::string blank = "\r" + std::string(shownWidth_, ' ') + "\r";
    std::fwrite(blank.data(), 1, blank.size(), console_.err());
    std::fflush(console_.err());
}

void Progress::step(std::size_t done) {
    if (!console_.showsProgress()) return;
    const auto now = std::chrono::steady_clock::now();
    const bool last = total_ != 0 && done >= total_;
    // The first step and the last of a known total skip the 100 ms wait; without a total no step
    // counts as last.
    if (!last && shownWidth_ != 0 && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::string text = what_ + ": " + std::to_string(done);
    if (total_ != 0) text += " of " + std::to_string(total_);
    std::string line = "\r" + text;
    if (text.size() < shownWidth_) line.append(shownWidth_ - text.size(), ' ');
    // The width never shrinks, so the destructor blanks the widest text shown.
    shownWidth_ = std::max(shownWidth_, text.size());
    std::fwrite(line.data(), 1, line.size(), console_.err());
    std::fflush(console_.err());
}

} // namespace korvante::cli
