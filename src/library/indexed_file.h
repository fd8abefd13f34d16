#pragma once
// An indexed file of fixed-size records under fixed-size keys, kept in an SQLite database
// with one table (key BLOB PRIMARY KEY, data BLOB), so keys compare byte by byte. The only
// code that talks to SQLite.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_result.h"
#include "core/file_status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace korvante {

class IndexedFile {
public:
    // A library holds records of recordSize bytes whose first keySize bytes are the key.
    // keyIndex: the library also keeps an index of its keys alone, so that they can be read
    // without the pages of the records (made with the library; added to one made before it
    // when it is opened for writing).
    IndexedFile(std::size_t keySize, std::size_t recordSize, bool keyIndex = false);
    ~IndexedFile();
    IndexedFile(const IndexedFile&) = delete;
    IndexedFile& operator=(const IndexedFile&) = delete;

    // Open an existing library for input and output. "35" when there is no such file; a file
    // that is not one of our libraries is refused ("30", "37" or "91") and never modified.
    FileStatus open(const std::string& path);
    // Open an existing library for input only: whatever the user may only read (a read-only
    // file system, a file or a directory that is not writable, another user's library, a
    // disk without room for SQLite's shared index) is read, and nothing is left beside it.
    // Writes are refused ("37"). Where the library and its directory can be written and
    // there is room, it is opened as open() does, so that the log and index SQLite keeps
    // beside it are removed at the close as always; otherwise read-only through SQLite's
    // index when another program has the library open, and where no program has it open
    // as an unchanging file (SQLite's immutable mode: no lock, no file made).
    FileStatus openForReading(const std::string& path);
    // Make a new empty library, whole or not at all; an existing file of that name is left
    // alone ("37").
    FileStatus create(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // record: recordSize bytes, key first.
    FileStatus read(std::string_view key, std::string& record);
    FileStatus write(std::string_view record);
    FileStatus rewrite(std::string_view record);
    FileStatus remove(std::string_view key);
    // Position before the first key greater than after; "23" when there is none.
    FileStatus startAfter(std::string_view after);
    // The record after the current position, in ascending key order; "10" at the end.
    FileStatus readNext(std::string& record);
    // Calls each(key) for every key in ascending order, in one read of the key index (of the
    // records where there is none), until each returns false. The library stays as it was
    // when the read began, so this is for a caller that does not wait on anything in each.
    // "10" after the last key, "00" when each stopped it, or the status of the failure.
    FileStatus forEachKey(const std::function<bool(std::string_view key)>& each);

    // A transaction: the writes, rewrites and deletes from begin() on are stored together
    // when commit() returns "00", and none of them after rollback(), a failed commit or
    // close(). Reads in between see them. begin() takes the write lock at once (waiting for
    // another copy of the program up to the busy timeout), so a write inside never waits.
    // Once SQLite has given a transaction up after a failure, every later write, rewrite,
    // delete and the commit fail, so no write of it is stored on its own.
    FileStatus begin();
    FileStatus commit();
    FileStatus rollback();
    bool inTransaction() const { return transaction_; }
    // Writes the changes of the open transaction to the log, still uncommitted, so that the
    // commit has little left to write; a failure here leaves the transaction to roll back.
    FileStatus flush();

    // Texts kept beside the records under the same keys (a field's attributes), in a table of
    // their own that is made only when the first text is stored, so that a library without
    // them is never changed by being used. readSide gives "23" when key has none.
    FileStatus readSide(std::string_view key, std::string& text);
    // Stores text under key, replacing what was there; an empty text removes it (and writes
    // nothing when there is none).
    FileStatus storeSide(std::string_view key, std::string_view text);
    // Every side text whose key starts with prefix, {key, text} in key order; none (and
    // nothing made) when the side table is not there.
    FileStatus readSidesWithPrefix(std::string_view prefix,
                                   std::vector<std::pair<std::string, std::string>>& found);
    // "30" with lastFailure() saying that what was read is damaged.
    FileStatus damaged(const std::string& what);

    // The file and what the last operation found, with its status; done after "00".
    const FileResult& lastFailure() const { return failure_; }

private:
    FileStatus fail(FileStatus status, const std::string& reason);
    FileStatus sqliteFailure(int rc, const char* doing);
    std::string detail(int rc) const;
    FileStatus checkHeader(bool& pagesInLog, bool forWriting);
    FileStatus openAs(const std::string& path, bool forWriting);
    FileStatus connectForReading();
    FileStatus checkSchema();
    FileStatus checkThroughLog();
    FileStatus connect(const std::string& file, int flags);
    FileStatus prepareAll();
    FileStatus exec(const char* sql, const char* doing);
    FileStatus fetch(sqlite3_stmt* stmt, std::string& record);
    FileStatus notOpen();
    FileStatus outcome(FileStatus status);
    FileStatus transactionIntact();
    FileStatus sideTable(bool create, bool& present);

    std::size_t keySize_;
    std::size_t recordSize_;
    bool keyIndex_;
    bool hasKeyIndex_ = false;
    std::string path_;
    FileResult failure_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* after_ = nullptr;
    sqlite3_stmt* sideSelect_ = nullptr; // prepared once the side table is there
    sqlite3_stmt* sideUpsert_ = nullptr;
    sqlite3_stmt* sideDelete_ = nullptr;
    sqlite3_stmt* sideRange_ = nullptr;
    bool sideAbsent_ = false; // the side table was not there when the open transaction looked
    std::string position_;    // the key the next readNext starts after
    bool positioned_ = false;
    bool transaction_ = false;
};

} // namespace korvante
