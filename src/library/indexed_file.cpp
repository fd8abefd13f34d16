#include "library/indexed_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "core/pending_file.h"
#include "core/stop_request.h"

namespace korvante {

namespace {

// Written into the database header (application_id) when a library is made, and required on
// every open, so that another program's SQLite database is never taken for ours.
constexpr std::uint32_t libraryMarker = 0x4B525654; // "KRVT"

constexpr const char* tableSql =
    "CREATE TABLE records (key BLOB PRIMARY KEY NOT NULL, data BLOB NOT NULL) WITHOUT ROWID";
// The keys alone, a few bytes each: a scan of the names reads a page for some hundred keys
// instead of the table's pages, which hold a few records each.
constexpr const char* keyIndexSql = "CREATE INDEX names ON records (key)";

// The side texts (a field's attributes): made by the first text stored, never before.
constexpr const char* sideTableSql =
    "CREATE TABLE side (key BLOB PRIMARY KEY NOT NULL, text BLOB NOT NULL) WITHOUT ROWID";

constexpr int busyTimeoutMs = 3000;
constexpr int longestBusyTimeoutMs = 600000;
constexpr int busyStepMs = 10;
constexpr std::size_t headerSize = 100;

// The busy timeout: KORVANTE_LOCK_WAIT milliseconds when it is set to a number (up to ten
// minutes; the tests of a busy library wait less), else 3 seconds.
int busyTimeout() {
    const char* given = std::getenv("KORVANTE_LOCK_WAIT");
    if (given == nullptr || *given == '\0') return busyTimeoutMs;
    int ms = 0;
    for (const char* c = given; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return busyTimeoutMs;
        ms = std::min(longestBusyTimeoutMs, ms * 10 + (*c - '0'));
    }
    return ms;
}

// Another program holds the lock: wait for it in short steps, up to the busy timeout, and give
// up at once when the program has been asked to stop, so that a signal ends the run here too.
int waitWhileBusy(void*, int tries) {
    if (stopRequested() || tries * busyStepMs >= busyTimeout()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(busyStepMs));
    return 1;
}

// The user_version of a library: its key and record sizes, so a file of one kind is not
// opened as the other.
std::uint32_t layoutVersion(std::size_t keySize, std::size_t recordSize) {
    return static_cast<std::uint32_t>((keySize << 16) | recordSize);
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The log file starts with a header naming the page size and holds at least one page.
bool logMayHoldPages(const std::string& logPath, std::uint64_t pageSize) {
    constexpr std::size_t logHeaderSize = 32;
    constexpr std::size_t frameHeaderSize = 24;
    std::FILE* f = std::fopen(logPath.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char h[logHeaderSize] = {};
    const std::size_t got = std::fread(h, 1, logHeaderSize, f);
    struct stat st {};
    const bool sized = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    std::fclose(f);
    const std::uint32_t magic = bigEndian32(h);
    return got == logHeaderSize && sized && (magic == 0x377f0682 || magic == 0x377f0683) &&
           bigEndian32(h + 8) == pageSize &&
           static_cast<std::uint64_t>(st.st_size) >= logHeaderSize + frameHeaderSize + pageSize;
}

std::string directoryOf(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? "." : directory;
}

// The library and its directory may be written, and there is room for the shared index that
// SQLite makes beside it (32 KiB) unless it is there already.
bool writableWithRoom(const std::string& path) {
    const std::string directory = directoryOf(path);
    if (::access(path.c_str(), W_OK) != 0 || ::access(directory.c_str(), W_OK) != 0) return false;
    struct stat st {};
    if (::lstat((path + "-shm").c_str(), &st) == 0) return true;
    constexpr std::uint64_t roomForIndex = 256 * 1024;
    struct statvfs fs {};
    return ::statvfs(directory.c_str(), &fs) == 0 &&
           static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize >= roomForIndex;
}

// A log holds frames after its 32-byte header; an empty log, or one of a header alone, holds
// no change that the library lacks.
bool logHoldsFrames(const std::string& logPath) {
    struct stat st {};
    return ::stat(logPath.c_str(), &st) == 0 && st.st_size > 32;
}

// The library as an SQLite URI that opens it immutable: every byte but letters, digits and
// "/-._~" percent-encoded, so that "?", "#" and "%" in a path stay part of it.
std::string immutableUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

IndexedFile::IndexedFile(std::size_t keySize, std::size_t recordSize, bool keyIndex)
    : keySize_(keySize), recordSize_(recordSize), keyIndex_(keyIndex) {}

IndexedFile::~IndexedFile() {
    close();
}

FileStatus IndexedFile::fail(FileStatus status, const std::string& reason) {
    failure_ = FileResult::failure(path_, reason, status);
    return status;
}

// SQLite's own words for a failure. Some calls (a flush of the cache among them) leave the
// connection's message as it was, "not an error" after a success; then the system's error
// (SQLite keeps none for a full disk), or else the words for the code.
std::string IndexedFile::detail(int rc) const {
    if (db_ == nullptr) return sqlite3_errstr(rc);
    if ((sqlite3_errcode(db_) & 0xff) == (rc & 0xff)) return sqlite3_errmsg(db_);
    if ((rc & 0xff) == SQLITE_FULL) return std::strerror(ENOSPC);
    if (const int error = sqlite3_system_errno(db_); error != 0) return std::strerror(error);
    return sqlite3_errstr(rc);
}

FileStatus IndexedFile::sqliteFailure(int rc, const char* doing) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return fail(FileStatus::locked(),
                    std::string("the library is busy (another program is using it); ") + doing +
                        " not done");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return fail(FileStatus::permanentError(),
                    std::string("the library is damaged (") + doing + ")");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return fail(FileStatus::notUsable(),
                    std::string("the library cannot be written (") + doing + ")");
    default:
        return fail(FileStatus::permanentError(), std::string(doing) + " failed: " + detail(rc));
    }
}

FileStatus IndexedFile::notOpen() {
    return fail(FileStatus::of('4', '7'), "the library is not open");
}

// The message of every other status, so that lastFailure() never tells of an earlier one.
FileStatus IndexedFile::outcome(FileStatus status) {
    if (status == FileStatus::duplicateKey())
        return fail(status, "a record under that key is already on file");
    if (status == FileStatus::notFound()) return fail(status, "no record under that key");
    if (status == FileStatus::endOfFile()) return fail(status, "no more records");
    if (status == FileStatus::ok()) failure_ = FileResult::done();
    return status;
}

// Looks at the file itself before SQLite may touch it: SQLite would happily turn an empty
// file into a database, roll back a journal into a foreign one, or write its header.
FileStatus IndexedFile::checkHeader(bool& pagesInLog, bool forWriting) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return fail(FileStatus::missing(), "no such file");
        }
        return fail(FileStatus::notUsable(), std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return fail(FileStatus::notUsable(), "is a directory, not a library");
    if (!S_ISREG(st.st_mode)) return fail(FileStatus::notUsable(), "is not a regular file");
    if (forWriting && ::access(path_.c_str(), R_OK | W_OK) != 0)
        return fail(FileStatus::notUsable(),
                    std::string("cannot be read and written: ") + std::strerror(errno));

    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr)
        return fail(FileStatus::notUsable(),
                    std::string("cannot be read: ") + std::strerror(errno));
    unsigned char h[headerSize] = {};
    std::size_t got = std::fread(h, 1, headerSize, f);
    // The size is taken after the header: a checkpoint by another copy of the program only
    // ever grows the file, so what it wrote before the header was read is in the size.
    if (::fstat(::fileno(f), &st) != 0) st.st_size = 0;
    std::fclose(f);

    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == 0) return fail(FileStatus::permanentError(), "is empty, not a library");
    if (got < headerSize || std::memcmp(h, "SQLite format 3", 16) != 0)
        return fail(FileStatus::permanentError(), "is not a library (not an SQLite database)");

    std::uint64_t pageSize = (std::uint64_t{h[16]} << 8) | h[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return fail(FileStatus::permanentError(), "is damaged (bad page size)");
    const std::uint64_t pages = bigEndian32(h + 28);
    const bool pagesValid = bigEndian32(h + 92) == bigEndian32(h + 24);
    // A file shorter than its header says is cut short, unless the missing pages are still
    // in the log: a checkpoint copies the pages in order, the header first, and keeps the log
    // until the last one is written, so one under way in another copy of the program, or one
    // stopped by a full disk, an I/O error or the end of a run, leaves exactly that. Whether
    // the log really holds them is left to SQLite (checkThroughLog).
    pagesInLog = false;
    auto cutShort = [&](std::uint64_t bytes) {
        return bytes % pageSize != 0 || (pagesValid && bytes < pages * pageSize);
    };
    if (cutShort(size)) {
        pagesInLog = logMayHoldPages(path_ + "-wal", pageSize);
        // A checkpoint that ended and removed its log while we looked has written every page.
        if (!pagesInLog &&
            (::stat(path_.c_str(), &st) != 0 || cutShort(static_cast<std::uint64_t>(st.st_size))))
            return fail(FileStatus::permanentError(), "is damaged (truncated)");
    }

    if (bigEndian32(h + 68) != libraryMarker)
        return fail(FileStatus::permanentError(),
                    "is not a library (an SQLite database of another program)");
    if (bigEndian32(h + 60) != layoutVersion(keySize_, recordSize_))
        return fail(FileStatus::permanentError(), "is a library of another kind of record");
    return FileStatus::ok();
}

// Only for a file that is ours by its header: SQLite reads it with its log, read-only (so
// nothing is written to the file or the log) and checks every page it can reach.
FileStatus IndexedFile::checkThroughLog() {
    FileStatus s = connect(path_, SQLITE_OPEN_READONLY);
    if (!s.isOk()) return s;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    bool whole = false;
    if (rc == SQLITE_ROW) {
        const unsigned char* result = sqlite3_column_text(check, 0);
        whole = result != nullptr && std::strcmp(reinterpret_cast<const char*>(result), "ok") == 0;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)
        s = sqliteFailure(rc, "open");
    else if (!whole)
        s = fail(FileStatus::permanentError(), "is damaged (truncated)");
    close();
    return s;
}

FileStatus IndexedFile::connect(const std::string& file, int flags) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        FileStatus s = sqliteFailure(rc, "open");
        close();
        return s;
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_handler(db_, waitWhileBusy, nullptr);
    return FileStatus::ok();
}

FileStatus IndexedFile::exec(const char* sql, const char* doing) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? FileStatus::ok() : sqliteFailure(rc, doing);
}

FileStatus IndexedFile::prepareAll() {
    struct Statement {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Statement statements[] = {
        {&select_, "SELECT data, key FROM records WHERE key = ?1"},
        {&insert_, "INSERT INTO records (key, data) VALUES (?1, ?2)"},
        {&update_, "UPDATE records SET data = ?2 WHERE key = ?1"},
        {&delete_, "DELETE FROM records WHERE key = ?1"},
        {&after_, "SELECT data, key FROM records WHERE key > ?1 ORDER BY key LIMIT 1"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc, "open");
    }
    return FileStatus::ok();
}

FileStatus IndexedFile::open(const std::string& path) {
    return openAs(path, true);
}

FileStatus IndexedFile::openForReading(const std::string& path) {
    return openAs(path, false);
}

FileStatus IndexedFile::openAs(const std::string& path, bool forWriting) {
    close();
    path_ = path;
    failure_ = FileResult::done();
    bool pagesInLog = false;
    if (FileStatus s = checkHeader(pagesInLog, forWriting); !(s == FileStatus::ok())) return s;
    if (pagesInLog) {
        if (FileStatus s = checkThroughLog(); !(s == FileStatus::ok())) return s;
    }
    const bool shared = forWriting || writableWithRoom(path_);
    FileStatus s = shared ? connect(path_, SQLITE_OPEN_READWRITE) : connectForReading();
    if (s == FileStatus::ok()) s = checkSchema();
    // A library made before it had the index gets it; where that fails the keys are read
    // from the records, as before.
    if (s == FileStatus::ok() && forWriting && keyIndex_ && !hasKeyIndex_)
        hasKeyIndex_ = sqlite3_exec(db_, "CREATE INDEX IF NOT EXISTS names ON records (key)",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    // WAL with synchronous=FULL: each commit is synced to the log before the call returns, so
    // every write, rewrite and delete survives a crash, and a second copy of the program can
    // read while this one writes (writers wait up to the busy timeout for each other).
    if (s == FileStatus::ok() && shared) s = exec("PRAGMA journal_mode=WAL", "open");
    if (s == FileStatus::ok() && shared) s = exec("PRAGMA synchronous=FULL", "open");
    if (s == FileStatus::ok()) s = prepareAll();
    if (!(s == FileStatus::ok())) {
        close();
        return s;
    }
    positioned_ = false;
    return FileStatus::ok();
}

// The table must be exactly ours; anything else is refused before a single write.
FileStatus IndexedFile::checkSchema() {
    sqlite3_stmt* schema = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &schema, nullptr);
    // Our table, our index of the keys or none, and the side table or none.
    bool table = false;
    bool others = false;
    hasKeyIndex_ = false;
    if (rc == SQLITE_OK) rc = sqlite3_step(schema);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(schema)) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(schema, col);
            return std::string(t != nullptr ? reinterpret_cast<const char*>(t) : "");
        };
        if (!table && text(0) == "table" && text(1) == "records" && text(2) == tableSql)
            table = true;
        else if (keyIndex_ && !hasKeyIndex_ && text(0) == "index" && text(1) == "names" &&
                 text(2) == keyIndexSql)
            hasKeyIndex_ = true;
        else if (!(text(0) == "table" && text(1) == "side" && text(2) == sideTableSql))
            others = true; // the side table may stand beside the records
    }
    sqlite3_finalize(schema);
    if (rc != SQLITE_DONE) return sqliteFailure(rc, "open");
    if (!table || others)
        return fail(FileStatus::permanentError(), "is not a library (its table is not ours)");
    return FileStatus::ok();
}

// A library that may not be written here. Where another program has it open (its log is
// there), SQLite reads it read-only through that program's shared index, or through a copy of
// it in memory when the index may only be read. Where no program has it open, or the index
// cannot be made at all (a read-only file system), every page is in the library itself and it
// is read as a file that does not change, which makes nothing and takes no lock.
FileStatus IndexedFile::connectForReading() {
    const std::string log = path_ + "-wal";
    struct stat st {};
    if (::lstat(log.c_str(), &st) == 0) {
        FileStatus s = connect(path_, SQLITE_OPEN_READONLY);
        if (!(s == FileStatus::ok())) return s;
        const int rc =
            sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return s;
        close();
        const bool noIndex = (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY;
        if (!noIndex) return sqliteFailure(rc, "open");
        if (logHoldsFrames(log))
            return fail(FileStatus::notUsable(),
                        "its log " + log +
                            " holds changes that only a program that may write there can read");
    }
    return connect(immutableUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

FileStatus IndexedFile::create(const std::string& path) {
    close();
    path_ = path;
    failure_ = FileResult::done();
    // An existing file of that name, whatever it is, is never replaced.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return fail(FileStatus::notUsable(), "already exists; not replaced");

    // The library is made whole under a name of its own beside the final one and only then
    // given that name, so a run that ends while creating leaves either no file of that name
    // or a complete library, never one that every later open refuses.
    PendingFile pending(path);
    FileResult made = pending.open();
    if (made.ok()) made = pending.close(false); // SQLite writes and syncs it from here
    if (!made.ok()) return fail(FileStatus::notUsable(), "cannot be created: " + made.reason());
    const std::string temporary = pending.path();
    // SQLite's own files beside it go too when a signal ends the run meanwhile.
    const RemovedOnStop journal(temporary + "-journal"), log(temporary + "-wal"),
        shared(temporary + "-shm");

    FileStatus s = connect(temporary, SQLITE_OPEN_READWRITE);
    if (s == FileStatus::ok()) {
        // One transaction for the marker, the layout and the table; the log mode cannot be
        // changed inside one and comes after it.
        const std::string sql = "PRAGMA synchronous=FULL; BEGIN; PRAGMA application_id=" +
                                std::to_string(libraryMarker) + "; PRAGMA user_version=" +
                                std::to_string(layoutVersion(keySize_, recordSize_)) + "; " +
                                tableSql + "; " + (keyIndex_ ? keyIndexSql : "SELECT 0") +
                                "; COMMIT; PRAGMA journal_mode=WAL;";
        s = exec(sql.c_str(), "create");
    }
    close();
    // The finished file takes its name unless a file of that name has appeared meanwhile.
    if (s == FileStatus::ok()) {
        if (FileResult placed = pending.placeIfNew(); !placed.ok())
            s = fail(placed.status(), placed.systemError() != 0
                                          ? "cannot be created: " + placed.reason()
                                          : placed.reason());
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((temporary + suffix).c_str());
    return s;
}

void IndexedFile::close() {
    for (sqlite3_stmt** stmt : {&select_, &insert_, &update_, &delete_, &after_, &sideSelect_,
                                &sideUpsert_, &sideDelete_, &sideRange_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    // Closing the connection takes back a transaction that is still open.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    positioned_ = false;
    transaction_ = false;
}

FileStatus IndexedFile::begin() {
    if (!isOpen()) return notOpen();
    if (transaction_) return fail(FileStatus::permanentError(), "a transaction is already open");
    FileStatus s = exec("BEGIN IMMEDIATE", "write");
    if (!s.isOk()) return s;
    transaction_ = true;
    sideAbsent_ = false;
    return outcome(s);
}

FileStatus IndexedFile::commit() {
    if (!isOpen()) return notOpen();
    if (!transaction_) return fail(FileStatus::permanentError(), "no transaction is open");
    FileStatus s = transactionIntact();
    if (s.isOk()) s = exec("COMMIT", "write");
    if (s.isOk()) {
        transaction_ = false;
        return outcome(s);
    }
    // A commit that failed may leave the transaction open (the lock was busy, the log could
    // not be synced); none of it is to be stored, so it is taken back. The commit's message
    // is the one reported: a rollback that fails closes the file, which takes it back too.
    FileResult failure = failure_;
    static_cast<void>(rollback());
    failure_ = std::move(failure);
    return s;
}

FileStatus IndexedFile::rollback() {
    if (!isOpen()) return notOpen();
    if (!transaction_) return outcome(FileStatus::ok());
    transaction_ = false;
    // The side table may have been made in the transaction: it is looked for again.
    for (sqlite3_stmt** stmt : {&sideSelect_, &sideUpsert_, &sideDelete_, &sideRange_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (sqlite3_get_autocommit(db_) != 0) return outcome(FileStatus::ok()); // given up already
    FileStatus s = exec("ROLLBACK", "rollback");
    // Closing the connection takes the transaction back where ROLLBACK could not.
    if (!s.isOk()) close();
    return outcome(s);
}

// SQLite gives a transaction up by itself after some failures (a full disk, an I/O error);
// a write after that would be committed on its own, so it is refused.
FileStatus IndexedFile::transactionIntact() {
    if (transaction_ && sqlite3_get_autocommit(db_) != 0)
        return fail(FileStatus::permanentError(),
                    "the writes in progress were taken back after a failure; write not done");
    return FileStatus::ok();
}

namespace {

void bindBlob(sqlite3_stmt* stmt, int index, std::string_view bytes) {
    if (bytes.empty())
        sqlite3_bind_zeroblob(stmt, index, 0);
    else
        sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows and leaves it ready for the next use.
int run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

} // namespace

FileStatus IndexedFile::fetch(sqlite3_stmt* stmt, std::string& record) {
    int rc = sqlite3_step(stmt);
    FileStatus s = FileStatus::ok();
    if (rc == SQLITE_ROW) {
        const void* data = sqlite3_column_blob(stmt, 0);
        auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
        const void* key = sqlite3_column_blob(stmt, 1);
        auto keyBytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
        // Sizes are checked on every read: a record of another size is damage, not data.
        if (n != recordSize_ || data == nullptr || keyBytes != keySize_ || key == nullptr ||
            std::memcmp(data, key, keySize_) != 0)
            s = fail(FileStatus::permanentError(),
                     "the library is damaged (a record of " + std::to_string(n) + " bytes)");
        else
            record.assign(static_cast<const char*>(data), n);
    } else if (rc == SQLITE_DONE) {
        s = FileStatus::notFound();
    } else {
        s = sqliteFailure(rc, "read");
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return s;
}

FileStatus IndexedFile::read(std::string_view key, std::string& record) {
    if (!isOpen()) return notOpen();
    if (key.size() != keySize_) return outcome(FileStatus::notFound());
    bindBlob(select_, 1, key);
    std::string found;
    FileStatus s = fetch(select_, found);
    if (s == FileStatus::ok()) record = std::move(found);
    return outcome(s);
}

FileStatus IndexedFile::write(std::string_view record) {
    if (!isOpen()) return notOpen();
    if (FileStatus s = transactionIntact(); !s.isOk()) return s;
    if (record.size() != recordSize_) return fail(FileStatus::permanentError(), "bad record size");
    bindBlob(insert_, 1, record.substr(0, keySize_));
    bindBlob(insert_, 2, record);
    int rc = run(insert_);
    if (rc == SQLITE_DONE) return outcome(FileStatus::ok());
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return outcome(FileStatus::duplicateKey());
    return sqliteFailure(rc, "write");
}

FileStatus IndexedFile::rewrite(std::string_view record) {
    if (!isOpen()) return notOpen();
    if (FileStatus s = transactionIntact(); !s.isOk()) return s;
    if (record.size() != recordSize_) return fail(FileStatus::permanentError(), "bad record size");
    bindBlob(update_, 1, record.substr(0, keySize_));
    bindBlob(update_, 2, record);
    int rc = run(update_);
    if (rc != SQLITE_DONE) return sqliteFailure(rc, "rewrite");
    return outcome(sqlite3_changes(db_) == 0 ? FileStatus::notFound() : FileStatus::ok());
}

FileStatus IndexedFile::remove(std::string_view key) {
    if (!isOpen()) return notOpen();
    if (FileStatus s = transactionIntact(); !s.isOk()) return s;
    if (key.size() != keySize_) return outcome(FileStatus::notFound());
    bindBlob(delete_, 1, key);
    int rc = run(delete_);
    if (rc != SQLITE_DONE) return sqliteFailure(rc, "delete");
    return outcome(sqlite3_changes(db_) == 0 ? FileStatus::notFound() : FileStatus::ok());
}

FileStatus IndexedFile::startAfter(std::string_view after) {
    if (!isOpen()) return notOpen();
    position_.assign(after);
    positioned_ = true;
    bindBlob(after_, 1, position_);
    std::string first;
    FileStatus s = fetch(after_, first);
    if (s == FileStatus::notFound()) return fail(s, "no record after that key");
    return outcome(s);
}

FileStatus IndexedFile::readNext(std::string& record) {
    if (!isOpen()) return notOpen();
    if (!positioned_) {
        position_.clear();
        positioned_ = true;
    }
    bindBlob(after_, 1, position_);
    std::string next;
    FileStatus s = fetch(after_, next);
    if (s == FileStatus::notFound()) return outcome(FileStatus::endOfFile());
    if (s == FileStatus::ok()) {
        position_ = next.substr(0, keySize_);
        record = std::move(next);
    }
    return outcome(s);
}

FileStatus IndexedFile::forEachKey(const std::function<bool(std::string_view key)>& each) {
    if (!isOpen()) return notOpen();
    sqlite3_stmt* keys = nullptr;
    int rc =
        sqlite3_prepare_v2(db_,
                           hasKeyIndex_ ? "SELECT key FROM records INDEXED BY names ORDER BY key"
                                        : "SELECT key FROM records ORDER BY key",
                           -1, &keys, nullptr);
    FileStatus s = FileStatus::endOfFile();
    if (rc == SQLITE_OK) rc = sqlite3_step(keys);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(keys)) {
        const auto* key = static_cast<const char*>(sqlite3_column_blob(keys, 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(keys, 0));
        if (key == nullptr || size != keySize_) {
            s = fail(FileStatus::permanentError(),
                     "the library is damaged (a key of " + std::to_string(size) + " bytes)");
            break;
        }
        if (!each(std::string_view(key, size))) {
            s = FileStatus::ok();
            break;
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) s = sqliteFailure(rc, "read");
    sqlite3_finalize(keys);
    return outcome(s);
}

FileStatus IndexedFile::flush() {
    if (!isOpen()) return notOpen();
    const int rc = sqlite3_db_cacheflush(db_);
    return rc == SQLITE_OK ? outcome(FileStatus::ok()) : sqliteFailure(rc, "write");
}

// Whether the side table is there, its statements prepared when it is; with create, it is
// made when missing (inside the open transaction, if there is one).
FileStatus IndexedFile::sideTable(bool create, bool& present) {
    present = sideSelect_ != nullptr;
    if (present) return FileStatus::ok();
    // Inside a transaction no other connection can make the table: one look is enough.
    if (!create && sideAbsent_ && transaction_) return FileStatus::ok();
    sideAbsent_ = false;
    sqlite3_stmt* probe = nullptr;
    int rc = sqlite3_prepare_v2(
        db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'side'", -1, &probe,
        nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqliteFailure(rc, "read");
    if (rc == SQLITE_DONE) {
        if (!create) {
            sideAbsent_ = transaction_;
            return FileStatus::ok();
        }
        if (FileStatus s = exec(sideTableSql, "write"); !s.isOk()) return s;
    }
    struct Statement {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Statement statements[] = {
        {&sideSelect_, "SELECT text FROM side WHERE key = ?1"},
        {&sideUpsert_, "INSERT INTO side (key, text) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET text = excluded.text"},
        {&sideDelete_, "DELETE FROM side WHERE key = ?1"},
        {&sideRange_, "SELECT key, text FROM side WHERE key >= ?1 AND key <= ?2 ORDER BY key"},
    };
    for (const auto& st : statements) {
        rc = sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
        if (rc != SQLITE_OK) {
            for (const auto& done : statements) {
                sqlite3_finalize(*done.stmt);
                *done.stmt = nullptr;
            }
            return sqliteFailure(rc, "read");
        }
    }
    present = true;
    return FileStatus::ok();
}

FileStatus IndexedFile::readSide(std::string_view key, std::string& text) {
    if (!isOpen()) return notOpen();
    bool present = false;
    if (FileStatus s = sideTable(false, present); !s.isOk()) return s;
    if (!present || key.size() != keySize_) return outcome(FileStatus::notFound());
    bindBlob(sideSelect_, 1, key);
    const int rc = sqlite3_step(sideSelect_);
    FileStatus s = FileStatus::ok();
    if (rc == SQLITE_ROW) {
        const void* data = sqlite3_column_blob(sideSelect_, 0);
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(sideSelect_, 0));
        text.assign(data != nullptr ? static_cast<const char*>(data) : "", n);
    } else if (rc == SQLITE_DONE) {
        s = FileStatus::notFound();
    } else {
        s = sqliteFailure(rc, "read");
    }
    sqlite3_reset(sideSelect_);
    sqlite3_clear_bindings(sideSelect_);
    return s.isOk() || s == FileStatus::notFound() ? outcome(s) : s;
}

FileStatus IndexedFile::damaged(const std::string& what) {
    return fail(FileStatus::permanentError(), "the library is damaged (" + what + ")");
}

FileStatus IndexedFile::storeSide(std::string_view key, std::string_view text) {
    if (!isOpen()) return notOpen();
    if (FileStatus s = transactionIntact(); !s.isOk()) return s;
    if (key.size() != keySize_) return fail(FileStatus::permanentError(), "bad key size");
    bool present = false;
    if (FileStatus s = sideTable(!text.empty(), present); !s.isOk()) return s;
    if (!present) return outcome(FileStatus::ok()); // nothing to remove
    sqlite3_stmt* stmt = text.empty() ? sideDelete_ : sideUpsert_;
    bindBlob(stmt, 1, key);
    if (!text.empty()) bindBlob(stmt, 2, text);
    const int rc = run(stmt);
    if (rc != SQLITE_DONE) return sqliteFailure(rc, "write");
    return outcome(FileStatus::ok());
}

FileStatus
IndexedFile::readSidesWithPrefix(std::string_view prefix,
                                 std::vector<std::pair<std::string, std::string>>& found) {
    found.clear();
    if (!isOpen()) return notOpen();
    bool present = false;
    if (FileStatus s = sideTable(false, present); !s.isOk()) return s;
    if (!present || prefix.size() > keySize_) return outcome(FileStatus::ok());
    // The keys from the prefix filled with the lowest byte to it filled with the highest.
    std::string low(prefix);
    std::string high(prefix);
    low.resize(keySize_, '\0');
    high.resize(keySize_, '\xFF');
    bindBlob(sideRange_, 1, low);
    bindBlob(sideRange_, 2, high);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(sideRange_)) == SQLITE_ROW) {
        auto column = [&](int i) {
            const void* data = sqlite3_column_blob(sideRange_, i);
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(sideRange_, i));
            return std::string(data != nullptr ? static_cast<const char*>(data) : "", n);
        };
        found.emplace_back(column(0), column(1));
    }
    sqlite3_reset(sideRange_);
    sqlite3_clear_bindings(sideRange_);
    if (rc != SQLITE_DONE) {
        found.clear();
        return sqliteFailure(rc, "read");
    }
    return outcome(FileStatus::ok());
}

} // namespace korvante
