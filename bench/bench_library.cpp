/*
 * Builds libraries of synthetic forms for the benchmarks and keeps them on disk between runs.
 * cachedLibrary() returns a finished file when there is one; otherwise makeLibrary() has FormStore
 * create an empty library and fill() inserts the encoded forms directly through SQLite. A form
 * depends on nothing but its number, so a caller can work out a stored form's name without reading
 * the file.
 */
#include "bench_library.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "library/form_store.h"

namespace korvante::bench {

namespace {

// The remainder keeps the text to five digits, so numbers repeat from 100000 on: 100000 gives
// "00000", the same as 0.
std::string fiveDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%05d", n % 100000);
    return text;
}

// Part of the cached file's name: changed whenever benchForm() makes other forms or the
// library another layout (3: the index of the names).
constexpr const char* formsVersion = "3";

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Runs one statement; false with SQLite's message in why.
bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    why = std::string(sql) + ": " + (message != nullptr ? message : "failed");
    sqlite3_free(message);
    return false;
}

// Needs an existing library, since the open flags do not let SQLite create one. The first failed
// insert ends the loop, and closing without COMMIT rolls back the rows already inserted.
bool fill(const std::string& path, int count, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = path + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    bool ok = exec(db, "BEGIN", why) &&
              sqlite3_prepare_v2(db, "INSERT INTO records (key, data) VALUES (?1, ?2)", -1, &insert,
                                 nullptr) == SQLITE_OK;
    for (int n = 0; ok && n < count; ++n) {
        const std::string record = benchForm(n).encode();
        // The key is the leading FormName::size() bytes of the encoded record, so this relies on
        // encode() putting the name first.
        sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(FormName::size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()),
                          SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!ok) why = path + ": insert: " + sqlite3_errmsg(db);
    }
    sqlite3_finalize(insert);
    // The checkpoint moves the committed rows into the main file; cachedLibrary() renames that
    // file alone, so rows still in the -wal file would be left behind.
    ok = ok && exec(db, "COMMIT", why) && exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", why);
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

// Lines of different shapes, so that neighbouring rows of a form differ as in real forms.
constexpr const char* lineShapes[] = {
    " Customer No %s     999999              Branch  XXXX",
    "   Name and address of customer %s   XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
    "Balance %s  ZZZ,ZZ9.99-       Credit limit  ZZZ,ZZ9.99      Date 99/99/99",
    "--------------------------------------------- %s ----------------------",
    "      Remarks %s: XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
};

FormRecord benchForm(int n) {
    FormRecord form;
    form.name.assign("F" + fiveDigits(n));
    for (int line = 3; line <= 22; ++line) {
        char text[133];
        const std::string tag = fiveDigits(line).substr(3) + "/" + fiveDigits(n);
        std::snprintf(text, sizeof text, lineShapes[static_cast<std::size_t>(line + n) % 5],
                      tag.c_str());
        form.line(line).assign(text);
    }
    return form;
}

bool makeLibrary(const std::string& path, int count, std::string& why) {
    FormStore store;
    if (FileStatus s = store.create(path); !s.isOk()) {
        why = store.lastFailure().text();
        return false;
    }
    // Files are deleted after a failed fill but not after a failed create, when path may be a file
    // that was there before.
    if (fill(path, count, why)) return true;
    ::unlink(path.c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return false;
}

std::string cachedLibrary(int count, std::string& why) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                            "/korvante-bench-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/FORMIN-" + std::to_string(count) + "-" + formsVersion + ".DAT";
    // Existence is the whole test: the content is not checked, so anything that changes it must
    // also change the name.
    if (fileExists(path)) return path;
    // Made under another name and renamed, so that a broken run leaves no half library.
    const std::string making = path + ".making-" + std::to_string(::getpid());
    if (!makeLibrary(making, count, why)) return {};
    if (std::rename(making.c_str(), path.c_str()) != 0) {
        why = path + ": cannot be renamed into place";
        return {};
    }
    return path;
}

} // namespace korvante::bench
