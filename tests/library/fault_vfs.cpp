/*
 * Puts a layer between SQLite and its default VFS that counts writes, truncations and syncs, and
 * at a chosen count fails the call, cuts it short or ends the process. SQLite opens a file through
 * shimOpen, which opens the real one behind it; later calls on the file land in a shim function
 * that passes them on to the real file unless the armed fault says otherwise. Fault, counts and
 * hook live in one state shared by all open files, so a count runs across the database and its
 * journal alike.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace korvante::test_support {

namespace {

// A file of the shim: its own methods first, the real VFS's file right after it.
struct ShimFile {
    // Must stay the first member: SQLite only knows a sqlite3_file*, which realOf casts back to
    // the ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
};

struct State {
    sqlite3_vfs* real = nullptr;
    Fault fault = Fault::None;
    // Counted from 1, as each counter is raised before it is compared with this.
    int n = 0;
    int writes = 0;
    int syncs = 0;
    bool fired = false;
    int hookAt = 0;
    std::function<void()> hook;
};

State state;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

// _exit runs no destructors or exit handlers, so SQLite gets no chance to close or roll back.
// Callers raise their counter first and pass writes plus syncs: with n = 3, two writes and then a
// sync end the process at that sync.
void crashAt(int count) {
    if (state.fault == Fault::Crash && count >= state.n) _exit(crashStatus);
}

int shimClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xRead(real, buf, amount, offset);
}

int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(f);
    const int count = ++state.writes;
    crashAt(state.writes + state.syncs);
    // The hook is emptied before it runs, so writes it makes through this VFS can't start it
    // again. They do raise state.writes, but count was taken earlier and still numbers this write.
    if (state.hook && count == state.hookAt) std::exchange(state.hook, nullptr)();
    switch (state.fault) {
    case Fault::DiskFull: {
        if (count < state.n) break;
        sqlite3_int64 size = 0;
        if (int rc = real->pMethods->xFileSize(real, &size); rc != SQLITE_OK) return rc;
        if (offset + amount <= size) break; // in place: no new blocks needed
        // What lies inside the file is overwritten, and half of what grows it fits.
        const sqlite3_int64 inPlace = std::max<sqlite3_int64>(0, size - offset);
        // In a file of 4096 bytes, 200 bytes at offset 4000 have 96 in place and 104 beyond the
        // end, so 96 + 52 = 148 are written. From the end on, inPlace is 0 and half the amount
        // fits; a single byte there gives 0 and nothing is written.
        const sqlite3_int64 fits = inPlace + (amount - inPlace) / 2;
        if (fits > 0) real->pMethods->xWrite(real, buf, static_cast<int>(fits), offset);
        state.fired = true;
        return SQLITE_FULL;
    }
    case Fault::WriteError:
        if (count != state.n) break;
        state.fired = true;
        return SQLITE_IOERR_WRITE;
    case Fault::DeviceLost:
        if (count < state.n) break;
        state.fired = true;
        return SQLITE_IOERR_WRITE;
    case Fault::None:
    case Fault::SyncError:
    case Fault::Crash:
        break;
    }
    return real->pMethods->xWrite(real, buf, amount, offset);
}

int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* real = realOf(f);
    const int count = ++state.writes;
    crashAt(state.writes + state.syncs);
    if ((state.fault == Fault::WriteError && count == state.n) ||
        (state.fault == Fault::DeviceLost && count >= state.n)) {
        state.fired = true;
        return SQLITE_IOERR_TRUNCATE;
    }
    return real->pMethods->xTruncate(real, size);
}

int shimSync(sqlite3_file* f, int flags) {
    sqlite3_file* real = realOf(f);
    const int count = ++state.syncs;
    crashAt(state.writes + state.syncs);
    // A lost device is judged by writes, not syncs, so syncs before the Nth write still succeed.
    if ((state.fault == Fault::SyncError && count == state.n) ||
        (state.fault == Fault::DeviceLost && state.writes >= state.n)) {
        state.fired = true;
        return SQLITE_IOERR_FSYNC;
    }
    return real->pMethods->xSync(real, flags);
}

// The plain forwards must hand over real, not f: the real methods expect their own file structure
// behind the pointer.
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xFileSize(real, size);
}
int shimLock(sqlite3_file* f, int level) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xLock(real, level);
}
int shimUnlock(sqlite3_file* f, int level) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xUnlock(real, level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xCheckReservedLock(real, out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xFileControl(real, op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xSectorSize(real);
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xDeviceCharacteristics(real);
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xShmMap(real, region, size, extend, p);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    real->pMethods->xShmBarrier(real);
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xFetch(real, offset, amount, p);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    sqlite3_file* real = realOf(f);
    return real->pMethods->xUnfetch(real, offset, p);
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // Cleared first, so that a failed open that sets no methods can be told from one that still
    // needs closing.
    shim->real->pMethods = nullptr;
    int rc = state.real->xOpen(state.real, name, shim->real, flags, outFlags);
    // The default VFS's files all have version 3 methods, which are all passed on.
    assert(shim->real->pMethods == nullptr || shim->real->pMethods->iVersion >= 3);
    // SQLite calls xClose even after a failed open if the methods are set, so the shim shows
    // methods exactly when the real file has them.
    f->pMethods = shim->real->pMethods != nullptr ? &shimMethods : nullptr;
    return rc;
}

void setUp() {
    // The real VFS is looked up once, before the shim is first made the default; later objects
    // reuse the tables.
    if (state.real != nullptr) return;
    state.real = sqlite3_vfs_find(nullptr);
    shimMethods = sqlite3_io_methods{
        3,
        shimClose,
        shimRead,
        shimWrite,
        shimTruncate,
        shimSync,
        shimFileSize,
        shimLock,
        shimUnlock,
        shimCheckReservedLock,
        shimFileControl,
        shimSectorSize,
        shimDeviceCharacteristics,
        shimShmMap,
        shimShmLock,
        shimShmBarrier,
        shimShmUnmap,
        shimFetch,
        shimUnfetch,
    };
    // Everything but opening a file is the real VFS's own, with its own data.
    shimVfs = *state.real;
    shimVfs.pNext = nullptr;
    shimVfs.zName = "korvante-fault";
    // SQLite allocates this many bytes for a file, which gives shimOpen room for the real file
    // behind the ShimFile.
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + state.real->szOsFile;
    shimVfs.xOpen = shimOpen;
}

} // namespace

const char* faultName(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "none";
    case Fault::DiskFull:
        return "disk full";
    case Fault::WriteError:
        return "write error";
    case Fault::SyncError:
        return "sync error";
    case Fault::DeviceLost:
        return "device lost";
    case Fault::Crash:
        return "crash";
    }
    return "?";
}

FaultVfs::FaultVfs() {
    setUp();
    vfs_ = &shimVfs;
    disarm();
    sqlite3_vfs_register(vfs_, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(state.real, 1);
    disarm();
}

// Drops a waiting hook too, so beforeWrite has to come after arm.
void FaultVfs::arm(Fault fault, int n) {
    state.fault = fault;
    state.n = n;
    state.writes = 0;
    state.syncs = 0;
    state.fired = false;
    state.hook = nullptr;
}

void FaultVfs::beforeWrite(int n, std::function<void()> what) {
    // After 5 writes, n = 2 gives 7: the hook waits for the second write from here.
    state.hookAt = state.writes + n;
    state.hook = std::move(what);
}

int FaultVfs::writes() const {
    return state.writes;
}
int FaultVfs::syncs() const {
    return state.syncs;
}
bool FaultVfs::fired() const {
    return state.fired;
}

} // namespace korvante::test_support
