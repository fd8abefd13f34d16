/*
 * Makes failures from system error numbers and puts results into the lines the user reads, leaving
 * out those that succeeded.
 */
#include "core/file_result.h"

#include <cerrno>
#include <cstring>

#include "core/quoting.h"

namespace korvante {

FileResult FileResult::systemFailure(std::string file, int error, FileStatus status) {
    if (error == 0) error = EIO;
    return FileResult(failed(status), std::move(file), std::strerror(error), error);
}

std::string FileResult::text() const {
    if (ok()) return "";
    // A failure may have no file, like the "no value" one of Checked, and then shows its reason
    // alone.
    if (file_.empty()) return reason_;
    if (line_ > 0) return shownName(file_) + ":" + std::to_string(line_) + ": " + reason_;
    return shownName(file_) + ": " + reason_;
}

std::vector<std::string> failureTexts(std::span<const FileResult> results) {
    std::vector<std::string> texts;
    for (const FileResult& r : results)
        if (!r.ok()) texts.push_back(r.text());
    return texts;
}

} // namespace korvante
