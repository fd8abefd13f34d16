#pragma once
// A line-sequential output file that replaces its target only when it is complete: lines go
// to a temporary file in the same directory, which is renamed over the target on commit.
// Until then, and after any failure, the earlier file of that name stays as it was.

#include <string>
#include <string_view>

namespace korvante {

class StagedFile {
public:
    // directory/name is the target; nothing is created until open().
    StagedFile(std::string directory, std::string name);
    ~StagedFile(); // an uncommitted temporary file is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    [[nodiscard]] bool open();
    // One record: its trailing spaces are not written, LF ends it.
    void writeLine(std::string_view line);
    // Flush, close and rename over the target. False when anything failed on the way.
    [[nodiscard]] bool commit();

    bool failed() const { return !error_.empty(); }
    // "Cannot write NAME: reason", empty while all went well.
    const std::string& error() const { return error_; }

private:
    void fail(int errorNumber);
    bool drain(); // write out the buffered lines
    void discard();

    std::string directory_;
    std::string name_;
    std::string tempPath_;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
};

} // namespace korvante
