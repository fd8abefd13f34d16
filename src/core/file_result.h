#pragma once
// The outcome of an operation on a file, the one way a failure travels: a status and, after a
// failure, the file and the reason, which the user sees as one line "FILE: reason" (or
// "FILE:LINE: reason" for a fault at a line of a text file).

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_status.h"

namespace korvante {

class [[nodiscard]] FileResult {
public:
    FileResult() = default; // done

    static FileResult done() { return {}; }
    // A failure for a reason of its own (not an error number of the system); a status "00"
    // becomes "30", so that a failure is never taken for success.
    static FileResult failure(std::string file, std::string reason,
                              FileStatus status = FileStatus::permanentError()) {
        return FileResult(failed(status), std::move(file), std::move(reason), 0);
    }
    // A fault at line (from 1) of a text file.
    static FileResult failureAt(std::string file, int line, std::string reason,
                                FileStatus status = FileStatus::permanentError()) {
        FileResult r(failed(status), std::move(file), std::move(reason), 0);
        r.line_ = line;
        return r;
    }
    // A failure the system reported with errno error (EIO when it is 0: a failure is never
    // "Success").
    static FileResult systemFailure(std::string file, int error,
                                    FileStatus status = FileStatus::permanentError());

    bool ok() const { return status_.isOk(); }
    FileStatus status() const { return status_; }
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }
    // The line of a fault in a text file; 0 when the failure is not at a line.
    int line() const { return line_; }
    // The errno of a system failure; 0 after success or a failure of a reason of its own.
    int systemError() const { return systemError_; }
    // "FILE: reason" or "FILE:LINE: reason"; empty when done.
    std::string text() const;

private:
    static FileStatus failed(FileStatus status) {
        return status.isOk() ? FileStatus::permanentError() : status;
    }
    FileResult(FileStatus status, std::string file, std::string reason, int systemError)
        : status_(status), file_(std::move(file)), reason_(std::move(reason)),
          systemError_(systemError) {}

    FileStatus status_ = FileStatus::ok();
    std::string file_;
    std::string reason_;
    int systemError_ = 0;
    int line_ = 0;
};

// The text of each failure, one line each, in their order.
std::vector<std::string> failureTexts(std::span<const FileResult> results);

} // namespace korvante
