#pragma once
// The one way an output file is written: a pending file beside its target, made under a name
// of this process that no other file has (O_EXCL), written, synced, and only then put in the
// target's place whole: renamed over it, or given its name only while no file has it. The
// directory is synced after, so that the new name is on disk too. Until then, and after any
// failure, the target is as it was.
//
// What is at the target decides whether it may be replaced; every output keeps to this:
// - nothing: the new file gets mode 0666 less the umask;
// - a symbolic link: the link itself is replaced. The file it points to is never opened, so a
//   link planted in an output directory cannot turn another file (a library) into output;
// - a regular file: replaced with its permission bits, owner and group. Refused when the user
//   could not write it; when it has other names (hard links: writing it in place would change
//   the file under every other name too, the library's among them, and replacing it would
//   quietly split the link); and when it belongs to another user (in a shared directory the
//   file would change hands: only root can give a file away, and then it is given back);
// - a directory: refused (Is a directory). Pipes and devices are for the caller to refuse, or
//   to write without a pending file, before it comes here.
//
// A stop signal removes the pending files of the process before it ends
// (removePendingFilesOnStopSignals).

#include <string>
#include <string_view>

#include "core/file_result.h"

namespace korvante {

class PendingFile {
public:
    explicit PendingFile(std::string target);
    ~PendingFile(); // the pending file, when not placed, is removed
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Looks at the target and makes the pending file, empty. Failures name the target:
    // status 37 when the target may not be replaced, 30 when the system failed.
    FileResult open();
    FileResult write(std::string_view bytes);
    // Closes the file, synced first when sync (a batch syncs its files together instead).
    FileResult close(bool sync);
    // Renames the closed file over the target; the directory is synced unless the caller
    // syncs it once for many files.
    FileResult replace(bool syncTheDirectory = true);
    // Gives the closed file the target's name only when no file has it (status 37, "already
    // exists; not replaced", otherwise), then syncs the directory.
    FileResult placeIfNew();
    // Removes the pending file; the target stays as it was.
    void discard();

    const std::string& target() const { return target_; }
    // The pending file's own path, while there is one.
    const std::string& path() const { return path_; }

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    int slot_ = -1; // where the stop signals find the path
};

// A file of this process that a stop signal removes as it removes the pending files, while
// this lives (a database's journal beside a pending file, which the database makes itself).
class RemovedOnStop {
public:
    explicit RemovedOnStop(const std::string& path);
    ~RemovedOnStop();
    RemovedOnStop(const RemovedOnStop&) = delete;
    RemovedOnStop& operator=(const RemovedOnStop&) = delete;

private:
    int slot_;
};

// Makes the names made in the directory durable.
void syncDirectory(const std::string& directory);

// From now on SIGINT, SIGTERM and SIGHUP, where they would end the process, first remove every
// pending file, then end it by the signal as before. Signals handled or ignored already are
// left alone (the interactive run handles its own and lets the files be cleaned up as it ends).
void removePendingFilesOnStopSignals();

} // namespace korvante
