// The cost of one committed 40-byte write under the journal settings that were weighed for the
// indexed files. Only WAL with synchronous=FULL is both durable on return and cheap; the others
// are here to show what they would cost or save.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void commitBench(benchmark::State& state, const char* settings) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvante-commit-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    const std::string sql = std::string(settings) +
                            "; CREATE TABLE records (key BLOB PRIMARY KEY NOT NULL, data BLOB NOT "
                            "NULL) WITHOUT ROWID";
    if (sqlite3_open((dir + "/FIELDIN.DAT").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "INSERT INTO records (key, data) VALUES (?1, ?2)", -1,
                           SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
    } else {
        long n = 0;
        for (auto _ : state) {
            std::string record = std::to_string(n++);
            record.insert(0, 12 - record.size(), '0');
            record.resize(40, ' ');
            sqlite3_bind_blob(insert, 1, record.data(), 12, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, record.data(), 40, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    std::filesystem::remove_all(dir);
}

// What the indexed files use: durable when the call returns.
BENCHMARK_CAPTURE(commitBench, wal_full, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL")
    ->Unit(benchmark::kMicrosecond);
// Not durable: the last commits can be lost on a power failure.
BENCHMARK_CAPTURE(commitBench, wal_normal, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL")
    ->Unit(benchmark::kMicrosecond);
// Durable, but the journal and the database are synced for every commit.
BENCHMARK_CAPTURE(commitBench, rollback_full, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL")
    ->Unit(benchmark::kMicrosecond);

} // namespace
