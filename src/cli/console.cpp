#include "cli/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvante::cli {

void Console::message(std::string_view text) {
    std::string line = "korvante: ";
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
}

int Console::usage(std::string_view subcommand, std::string_view text) {
    message(std::string(subcommand) + ": " + std::string(text) + " (korvante " +
            std::string(subcommand) + " --help)");
    return exitUsage;
}

void Console::data(std::string_view bytes) {
    if (outFailed_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) outFailed_ = true;
}

void Console::dataLine(std::string_view line) {
    data(line);
    data("\n");
}

int Console::finish(int status) {
    errno = 0;
    if (std::fflush(out_) != 0 || std::ferror(out_) != 0) outFailed_ = true;
    if (!outFailed_) return status;
    message(std::string("standard output: ") + std::strerror(errno != 0 ? errno : EIO));
    return exitFailure;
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
    if (!last && shownWidth_ != 0 && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::string text = what_ + ": " + std::to_string(done);
    if (total_ != 0) text += " of " + std::to_string(total_);
    std::string line = "\r" + text;
    if (text.size() < shownWidth_) line.append(shownWidth_ - text.size(), ' ');
    shownWidth_ = std::max(shownWidth_, text.size());
    std::fwrite(line.data(), 1, line.size(), console_.err());
    std::fflush(console_.err());
}

} // namespace korvante::cli
