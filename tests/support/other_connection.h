#pragma once
// A second SQLite connection to a library file, as another program holding it: it can take
// the write lock and keep it, and put records straight into the file, of any size.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace korvante::test_support {

class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) {
        ok_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (ok_) sqlite3_busy_timeout(db_, 3000);
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool ok() const { return ok_; }

    // Takes the write lock until release(): every write of another connection waits for its
    // busy timeout and then fails; reads go on.
    bool holdWriteLock() { return exec("BEGIN IMMEDIATE"); }
    bool release() { return exec("ROLLBACK"); }

    // Stores data under key whatever its size, replacing a record of that key.
    bool plant(std::string_view key, std::string_view data) {
        sqlite3_stmt* put = nullptr;
        bool done =
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO records (key, data) VALUES (?1, ?2)",
                               -1, &put, nullptr) == SQLITE_OK &&
            sqlite3_bind_blob(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
                SQLITE_OK &&
            sqlite3_bind_blob(put, 2, data.data(), static_cast<int>(data.size()),
                              SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(put) == SQLITE_DONE;
        sqlite3_finalize(put);
        return done;
    }

    // Removes the record under key, if there is one.
    bool remove(std::string_view key) {
        sqlite3_stmt* del = nullptr;
        bool done = sqlite3_prepare_v2(db_, "DELETE FROM records WHERE key = ?1", -1, &del,
                                       nullptr) == SQLITE_OK &&
                    sqlite3_bind_blob(del, 1, key.data(), static_cast<int>(key.size()),
                                      SQLITE_TRANSIENT) == SQLITE_OK &&
                    sqlite3_step(del) == SQLITE_DONE;
        sqlite3_finalize(del);
        return done;
    }

    // The data stored under key, or "missing".
    std::string data(std::string_view key) {
        sqlite3_stmt* get = nullptr;
        std::string out = "missing";
        if (sqlite3_prepare_v2(db_, "SELECT data FROM records WHERE key = ?1", -1, &get, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_blob(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
                SQLITE_OK &&
            sqlite3_step(get) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(get, 0);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(get, 0));
            out = bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : "";
        }
        sqlite3_finalize(get);
        return out;
    }

private:
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

} // namespace korvante::test_support
