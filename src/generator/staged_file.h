#pragma once
// A line-sequential output file that replaces its target only when it is complete: lines go
// to a pending file beside the target (core/pending_file.h), which takes the target's place on
// commit. Until then, and after any failure, the earlier file of that name stays as it was.

#include <string>
#include <string_view>

#include "core/file_result.h"
#include "core/pending_file.h"

namespace korvante {

class StagedFile {
public:
    // directory/name is the target; nothing is created until open(). Failures name the file
    // by name.
    StagedFile(std::string directory, std::string name);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    FileResult open();
    // One record: its trailing spaces are not written, LF ends it.
    void writeLine(std::string_view line);
    // Flush, sync, close and put in place of the target.
    FileResult commit();

    bool failed() const { return !problem_.ok(); }

private:
    void fail(const FileResult& r);
    bool drain(); // write out the buffered lines

    std::string name_;
    PendingFile file_;
    std::string buffer_;
    FileResult problem_;
};

} // namespace korvante
