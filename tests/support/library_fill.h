#pragma once
// Large libraries for tests, written straight into the library's table in one transaction:
// the program's own writes commit and sync one record at a time, which for thousands of
// records costs seconds.

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <string>

namespace korvante::test_support {

// Adds record(1) to record(count) to the existing library at path, each under its first
// keySize bytes as the key, as the program stores them. Returns what went wrong, or nothing.
inline std::string fillLibrary(const std::string& path, int count, std::size_t keySize,
                               const std::function<std::string(int)>& record) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Nothing here needs to survive a crash: no sync at all.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "INSERT INTO records (key, data) VALUES (?1, ?2)", -1, &insert,
                                nullptr);
    for (int i = 1; rc == SQLITE_OK && i <= count; ++i) {
        const std::string bytes = record(i);
        sqlite3_bind_blob(insert, 1, bytes.data(), static_cast<int>(keySize), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        rc = sqlite3_step(insert);
        if (rc == SQLITE_DONE) rc = sqlite3_reset(insert);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::string error = rc == SQLITE_OK ? "" : path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(insert);
    if (sqlite3_close(db) != SQLITE_OK && error.empty()) error = path + ": not closed";
    return error;
}

} // namespace korvante::test_support
