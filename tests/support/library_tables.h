#pragma once
// The tables of a library file as SQLite lists them, to see which tables a command made.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace korvante::test_support {

// The names of the file's tables in name order, separated by spaces; empty when it cannot be
// read.
inline std::string tablesOf(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    std::string names;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                               -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                names += (names.empty() ? "" : " ") +
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return names;
}

} // namespace korvante::test_support
