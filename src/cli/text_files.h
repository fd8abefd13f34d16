#pragma once
// Whole text files for the subcommands: read (regular files only, so that nothing waits on a
// pipe or device) and written so that the file of that name is replaced only when the new
// one is complete and on disk.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvante::cli {

struct [[nodiscard]] FileText {
    std::string text;
    std::string error; // "PATH: reason" when it could not be read
    bool ok() const { return error.empty(); }
};

// At most limit bytes; a longer file is an error.
FileText readTextFile(const std::string& path, std::size_t limit);

// The first bytes of the file (up to count), or the error.
FileText readFileStart(const std::string& path, std::size_t count);

// Writes text to a new file beside path, syncs it and renames it over path. "" when done;
// otherwise "PATH: reason", and any file of that name is as it was.
std::string replaceFile(const std::string& path, std::string_view text);

// Many files of one directory replaced as replaceFile does, in batches: each file is written
// beside its path and kept open, and place() syncs them all together and renames them into
// place. A batch holds a descriptor for each of its files.
class FileBatch {
public:
    explicit FileBatch(std::string directory) : directory_(std::move(directory)) {}
    ~FileBatch(); // files not placed are removed
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // "" or "PATH: reason" (nothing is left of that file then).
    std::string add(const std::string& path, std::string_view text);
    std::size_t size() const { return pending_.size(); }
    // Syncs the files added, renames each over its path (appending it to placed) and syncs the
    // directory. "" or the first failure; the files not placed by then are removed.
    std::string place(std::vector<std::string>& placed);

private:
    struct Pending {
        std::string path;
        std::string temporary;
        int fd; // the temporary file, open until it is synced
    };
    std::string directory_;
    std::vector<Pending> pending_;
};

// Makes the names made in the directory durable.
void syncDirectory(const std::string& path);

// The directory, made with its parents when it does not exist. "" when it is there and files
// can be made in it; otherwise "PATH: reason".
std::string ensureDirectory(const std::string& path);

// "" when the directory exists and files can be made in it; otherwise "PATH: reason".
std::string writableDirectory(const std::string& path);

// directory/name, without "./" in front for the current directory.
std::string pathIn(const std::string& directory, std::string_view name);

} // namespace korvante::cli
