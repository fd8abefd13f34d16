#pragma once
// The streams of a subcommand: data on standard output, messages on standard error, and the
// progress of a long run on standard error while it is a terminal.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/file_result.h"

namespace korvante::cli {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

class Console {
public:
    // progress: show the progress of long runs on err (err is a terminal).
    Console(std::FILE* out, std::FILE* err, bool progress)
        : out_(out), err_(err), progress_(progress) {}

    // One line on err: "korvante: " and the text, its first word in lower case ("Cannot read"
    // of a lower layer becomes "cannot read") and every control byte written as \xHH.
    void message(std::string_view text);
    // Exit status 1 after the message.
    int fail(std::string_view text) {
        message(text);
        return exitFailure;
    }
    int fail(const FileResult& failure) { return fail(failure.text()); }
    // Exit status 2 after the message and where the subcommand's help is.
    int usage(std::string_view subcommand, std::string_view text);

    // Data on out; a failure to write it is found by finish().
    void data(std::string_view bytes);
    void dataLine(std::string_view line);
    // Flushes out: status unchanged when all data reached it, else 1 with a message.
    int finish(int status);

    // Whether path names the data stream: "-", or the file standard output is (/dev/stdout).
    bool isOutput(const std::string& path) const;

    bool showsProgress() const { return progress_; }
    std::FILE* err() const { return err_; }

private:
    std::FILE* out_;
    std::FILE* err_;
    bool progress_;
    int outError_ = 0; // the first failure to write the data, an errno value
};

// "what: N of TOTAL" (or "what: N" when the total is not known, 0) on one line of err, written
// over in place at most every 100 ms and taken off again at the end; nothing at all when the
// console shows no progress.
class Progress {
public:
    Progress(Console& console, std::string what, std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step(std::size_t done);

private:
    Console& console_;
    std::string what_;
    std::size_t total_;
    std::size_t shownWidth_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace korvante::cli
