#pragma once
// A shim over SQLite's default VFS that fails the Nth write or sync, the way SQLite's own
// crash and I/O-error tests do. While a FaultVfs exists it is the default VFS, so the
// program's own open path goes through it; its destructor makes the real one the default
// again. Only one may exist at a time.

#include <functional>
#include <string>

struct sqlite3_vfs;

namespace korvante::test_support {

enum class Fault {
    None,
    // From the Nth write on, the disk is full: a write that grows a file writes what fits
    // (part of it) and fails with SQLITE_FULL; overwriting bytes in place still works.
    DiskFull,
    // The Nth write or truncation fails once with SQLITE_IOERR and writes nothing.
    WriteError,
    // The Nth sync fails once with SQLITE_IOERR; the data may or may not be on disk.
    SyncError,
    // From the Nth write on, every write, truncation and sync fails with SQLITE_IOERR.
    DeviceLost,
    // The process ends (exit status crashStatus) at the Nth write, truncation or sync,
    // before doing it, as if killed there. Only for a child process.
    Crash,
};

constexpr int crashStatus = 86;

const char* faultName(Fault fault);

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Counts start again from zero; n counts writes (and truncations), syncs for SyncError,
    // and both for Crash.
    void arm(Fault fault, int n);
    void disarm() { arm(Fault::None, 0); }
    // Calls what once, just before the Nth write or truncation from now is done.
    void beforeWrite(int n, std::function<void()> what);

    // Since the last arm: writes (and truncations) and syncs asked for, and whether a fault
    // was injected.
    int writes() const;
    int syncs() const;
    bool fired() const;

private:
    sqlite3_vfs* vfs_;
};

} // namespace korvante::test_support
