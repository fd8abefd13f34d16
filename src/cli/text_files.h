#pragma once
// Whole text files for the subcommands: read (regular files only, so that nothing waits on a
// pipe or device) and written through pending files (core/pending_file.h), so that the file
// of that name is replaced only when the new one is complete and on disk.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_result.h"
#include "core/pending_file.h"

namespace korvante::cli {

struct [[nodiscard]] FileText {
    std::string text;
    FileResult result; // why it could not be read
    bool ok() const { return result.ok(); }
};

// At most limit bytes; a longer file is an error.
FileText readTextFile(const std::string& path, std::size_t limit);

// The first bytes of the file (up to count), or the error.
FileText readFileStart(const std::string& path, std::size_t count);

// Writes text to a new file beside path, syncs it and renames it over path. A failure names
// path, and any file of that name is as it was.
FileResult replaceFile(const std::string& path, std::string_view text);

// Many files of one directory replaced as replaceFile does, in batches: each file is written
// beside its path, and place() syncs them all together, many at a time, and renames them
// into place.
class FileBatch {
public:
    explicit FileBatch(std::string directory) : directory_(std::move(directory)) {}
    ~FileBatch() = default; // files not placed are removed
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // A failure names path (nothing is left of that file then).
    FileResult add(const std::string& path, std::string_view text);
    std::size_t size() const { return pending_.size(); }
    // Syncs the files added, renames each over its path (appending it to placed) and syncs the
    // directory. The first failure, if any; the files not placed by then are removed.
    FileResult place(std::vector<std::string>& placed);

private:
    std::string directory_;
    std::vector<PendingFile> pending_;
};

// The directory, made with its parents when it does not exist; done when it is there and
// files can be made in it.
FileResult ensureDirectory(const std::string& path);

// Done when the directory exists and files can be made in it.
FileResult writableDirectory(const std::string& path);

} // namespace korvante::cli
