/*
 * Runs a FormStore against real files in a temporary directory and checks the two-character
 * status, the failure message and what is left on disk. The fixture gives each test its own store;
 * makeLibrary creates FORMIN.DAT and opens it, after which records are reached by name, or in
 * sequence with startAfter followed by readNext. Where a situation has to come from outside the
 * store, a raw SQLite connection on the same file brings it about: it plants a damaged row, leaves
 * a log behind or holds the write lock. A library's own bytes are taken for comparison after the
 * store is closed.
 */
#include "library/form_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/stop_request.h"
#include "support/files.h"
#include "support/lock_wait.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using test_support::readFile;
using test_support::writeFile;
using namespace std::string_literals;

FormRecord form(const std::string& name, const std::string& line3 = "") {
    FormRecord r;
    r.name.assign(name);
    r.line(3).assign(line3);
    return r;
}

class FormStoreTest : public test_support::TempDirTest {
protected:
    // A failed ASSERT returns from this helper only, so the calling test carries on with a store
    // that is not open. The failure message is printed because the status alone does not tell the
    // cause.
    void makeLibraryIn(const std::string& path) {
        ASSERT_EQ(store.create(path), FileStatus::ok()) << store.lastFailure().text();
        ASSERT_EQ(store.open(path), FileStatus::ok()) << store.lastFailure().text();
    }
    void makeLibrary() { makeLibraryIn("FORMIN.DAT"); }
    FormStore store;
};

// Status 35 tells the caller that there is no library yet. SQLite's plain open would create the
// file, so its absence afterwards has to be checked as well.
TEST_F(FormStoreTest, MissingFileIsReportedAndNotCreated) {
    EXPECT_EQ(store.open("FORMIN.DAT").text(), "35");
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(std::filesystem::exists("FORMIN.DAT"));
}

TEST_F(FormStoreTest, StatusOfEveryOperation) {
    makeLibrary();
    FormRecord r = form("CUST", "first");
    FormRecord probe = form("CUST");
    // The library is still empty, so each operation that needs a record on file gives 23, rewrite
    // included: it does not add the record.
    EXPECT_EQ(store.read(probe).text(), "23");
    EXPECT_EQ(store.rewrite(r).text(), "23");
    EXPECT_EQ(store.remove(r.name).text(), "23");
    EXPECT_EQ(store.write(r).text(), "00");
    // Same name, other text: write gives 22 instead of replacing, and the read that follows proves
    // that "first" is still stored.
    EXPECT_EQ(store.write(form("CUST", "second")).text(), "22");

    ASSERT_EQ(store.read(probe).text(), "00");
    EXPECT_EQ(probe, r) << "a failed write must not change the stored record";

    EXPECT_EQ(store.rewrite(form("CUST", "second")).text(), "00");
    ASSERT_EQ(store.read(probe).text(), "00");
    EXPECT_EQ(probe, form("CUST", "second"));

    EXPECT_EQ(store.remove(r.name).text(), "00");
    EXPECT_EQ(store.read(probe).text(), "23");
    // Six zero bytes sort before any other name, so 23 here means that the library is empty again.
    // The readNext after that failed start has nothing to deliver and gives 10, not 23.
    EXPECT_EQ(store.startAfter(FormName(std::string(6, '\0'))).text(), "23");
    EXPECT_EQ(store.readNext(probe).text(), "10");
}

// The message always belongs to the last operation: each one starts after a read of a damaged
// record, whose message must not stand for what follows.
TEST_F(FormStoreTest, MessageMatchesTheLastOperation) {
    makeLibrary();
    ASSERT_EQ(store.write(form("CUST", "text")), FileStatus::ok());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("FORMIN.DAT", &db), SQLITE_OK);
    // The data is a single byte, too short for a record, so reading BAD fails with 30. The key is
    // cast because SQLite never treats a text value and a blob as equal; as plain text the row
    // would not be found.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO records VALUES (CAST('BAD   ' AS BLOB), x'00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    struct Case {
        const char* what;
        std::function<FileStatus(FormStore&)> run;
        const char* status;
        const char* message;
    };
    // The cases share one library and run in this order. Only the last one adds a record, so those
    // before it find just BAD and CUST on file.
    const std::vector<Case> cases = {
        {"write of a name on file", [](FormStore& s) { return s.write(form("CUST")); }, "22",
         "FORMIN.DAT: a record under that key is already on file"},
        {"read of a name not on file",
         [](FormStore& s) {
             FormRecord r = form("NONE");
             return s.read(r);
         },
         "23", "FORMIN.DAT: no record under that key"},
        {"rewrite of a name not on file", [](FormStore& s) { return s.rewrite(form("NONE")); },
         "23", "FORMIN.DAT: no record under that key"},
        {"delete of a name not on file", [](FormStore& s) { return s.remove(FormName("NONE")); },
         "23", "FORMIN.DAT: no record under that key"},
        {"start after the last name", [](FormStore& s) { return s.startAfter(FormName("ZZZZZZ")); },
         "23", "FORMIN.DAT: no record after that key"},
        {"reading on at the end",
         [](FormStore& s) {
             FormRecord r;
             // BAD sorts before CUST, so starting after it steps over the damaged row. The loop
             // then reads CUST and stops with 10 on the next call.
             FileStatus st = s.startAfter(FormName("BAD   "));
             while (st.isOk()) st = s.readNext(r);
             return st;
         },
         "10", "FORMIN.DAT: no more records"},
        {"read that works",
         [](FormStore& s) {
             FormRecord r = form("CUST");
             return s.read(r);
         },
         "00", ""},
        {"write that works", [](FormStore& s) { return s.write(form("NEW")); }, "00", ""},
    };
    for (const auto& c : cases) {
        FormRecord damaged = form("BAD");
        // Repeated before each case so that a message is always waiting to be replaced; a case
        // that works must leave it empty.
        ASSERT_EQ(store.read(damaged).text(), "30");
        ASSERT_NE(store.lastFailure().text().find("damaged"), std::string::npos);
        EXPECT_EQ(c.run(store).text(), c.status) << c.what;
        EXPECT_EQ(store.lastFailure().text(), c.message) << c.what;
    }
}

TEST_F(FormStoreTest, RecordBytesSurviveReopenExactly) {
    makeLibrary();
    // The s suffix keeps the leading zero byte, which would otherwise end the string at once. The
    // name also holds a byte above 127 and a trailing blank.
    FormRecord r = form("\0AB\xFF "s);
    for (int n = 1; n <= 23; ++n) {
        std::string text;
        for (int c = 0; c < 132; ++c) text += static_cast<char>((n * 131 + c * 7) % 256);
        r.line(n).assign(text);
    }
    ASSERT_EQ(store.write(r), FileStatus::ok());
    store.close();

    FormStore again;
    ASSERT_EQ(again.open("FORMIN.DAT"), FileStatus::ok()) << again.lastFailure().text();
    FormRecord back = form("\0AB\xFF "s);
    ASSERT_EQ(again.read(back), FileStatus::ok());
    EXPECT_EQ(back.encode(), r.encode());
}

// The first store stays open throughout: a record must reach other openers when write returns, not
// when the store is closed.
TEST_F(FormStoreTest, WriteIsVisibleToAnotherOpenerAtOnce) {
    makeLibrary();
    ASSERT_EQ(store.write(form("CUST", "text")), FileStatus::ok());
    FormStore other;
    ASSERT_EQ(other.open("FORMIN.DAT"), FileStatus::ok()) << other.lastFailure().text();
    FormRecord back = form("CUST");
    ASSERT_EQ(other.read(back), FileStatus::ok());
    EXPECT_EQ(back, form("CUST", "text"));
}

TEST_F(FormStoreTest, SequentialReadingIsInByteOrderOfNames) {
    makeLibrary();
    // Written out of order; listed in memcmp order, bytes taken as unsigned.
    const std::vector<std::string> names = {
        "\xFF\xFF\xFF\xFF\xFF\xFF"s, "a     ",    "B     ", "A\0    "s, "A     ", "      ",
        "\0\0\0\0\0\x01"s,           "\x80X    ", "AB    ",
    };
    for (const auto& n : names) ASSERT_EQ(store.write(form(n, n)), FileStatus::ok());

    const std::vector<std::string> expected = {
        "\0\0\0\0\0\x01"s, "      ",    "A\0    "s,
        "A     ",          "AB    ",    "B     ",
        "a     ",          "\x80X    ", "\xFF\xFF\xFF\xFF\xFF\xFF"s,
    };
    auto list = [&](const std::string& after) {
        std::vector<std::string> got;
        if (!store.startAfter(FormName(after)).isOk()) return got;
        FormRecord r;
        while (store.readNext(r) == FileStatus::ok()) {
            EXPECT_EQ(r.line(3).view().substr(0, 6), r.name.view());
            got.push_back(r.name.str());
        }
        return got;
    };
    // The start is exclusive. Six zero bytes are below the lowest name on file, so the whole list
    // comes back.
    EXPECT_EQ(list(std::string(6, '\0')), expected);
    // Starting after a name on file, and after one that is not.
    EXPECT_EQ(list("A     "), std::vector<std::string>(expected.begin() + 4, expected.end()));
    // AA is not on file but falls between A and AB, so the reading begins at expected[4], AB, just
    // as it does after A.
    EXPECT_EQ(list("AA    "), std::vector<std::string>(expected.begin() + 4, expected.end()));
    EXPECT_EQ(store.startAfter(FormName("\xFF\xFF\xFF\xFF\xFF\xFF")).text(), "23");

    // A write between reads is seen by the reading that is under way.
    ASSERT_EQ(store.startAfter(FormName("A     ")), FileStatus::ok());
    // Reading has passed AB when AC is added. A list fixed at startAfter would deliver B next; the
    // store has to look for the next higher name on each call.
    FormRecord r;
    ASSERT_EQ(store.readNext(r), FileStatus::ok());
    EXPECT_EQ(r.name.str(), "AB    ");
    ASSERT_EQ(store.write(form("AC    ")), FileStatus::ok());
    ASSERT_EQ(store.readNext(r), FileStatus::ok());
    EXPECT_EQ(r.name.str(), "AC    ");
}

TEST_F(FormStoreTest, CreateNeverReplacesAnExistingFile) {
    writeFile("FORMIN.DAT", "precious\n");
    EXPECT_FALSE(store.create("FORMIN.DAT").isOk());
    EXPECT_NE(store.lastFailure().text().find("FORMIN.DAT"), std::string::npos);
    EXPECT_EQ(readFile("FORMIN.DAT"), "precious\n");

    makeLibraryIn("LIB.DAT");
    ASSERT_EQ(store.write(form("KEEP")), FileStatus::ok());
    store.close();
    // Taken after close, since a library in SQLite's log mode can have its newest changes in the
    // -wal file until the last connection closes.
    const std::string before = readFile("LIB.DAT");
    EXPECT_FALSE(store.create("LIB.DAT").isOk());
    EXPECT_EQ(readFile("LIB.DAT"), before);
}

// A raw SQLite database made by another program.
void sqliteFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(FormStoreTest, FilesThatAreNotOurLibrariesAreRefusedUntouched) {
    // A real library with some forms, to cut short.
    ASSERT_EQ(store.create("GOOD.DAT"), FileStatus::ok());
    ASSERT_EQ(store.open("GOOD.DAT"), FileStatus::ok());
    // Forty records make the file longer than three pages of 4096 bytes, so that cutting it to two
    // pages really loses data.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(store.write(form("F" + std::to_string(i), std::string(132, 'x'))),
                  FileStatus::ok());
    store.close();
    const std::string good = readFile("GOOD.DAT");
    ASSERT_GT(good.size(), 3 * 4096u);

    struct Case {
        const char* what;
        std::string bytes; // written as FORMIN.DAT unless made otherwise
    };
    // Removing 1000 bytes, less than a page, leaves a broken last page, while the cut to 8192
    // bytes leaves whole pages and shows only by comparison with the expected length. The damaged
    // header keeps the 16 bytes that mark a SQLite file and overwrites the other 84 of the
    // 100-byte header.
    const std::vector<Case> cases = {
        {"text file", "CUST  some text\n"},
        {"zero-length file", ""},
        {"short file", "SQLite format 3"},
        {"truncated inside a page", good.substr(0, good.size() - 1000)},
        {"truncated at a page boundary", good.substr(0, 2 * 4096)},
        {"damaged header", good.substr(0, 16) + std::string(84, '\x7F') + good.substr(100)},
    };
    auto expectRefused = [&](const char* what, const std::string& before) {
        FormStore s;
        FileStatus st = s.open("FORMIN.DAT");
        EXPECT_FALSE(st.isOk()) << what;
        // 35 would make a caller believe that no file is there and go on to create one.
        EXPECT_NE(st.text(), "35") << what;
        EXPECT_FALSE(s.isOpen()) << what;
        EXPECT_NE(s.lastFailure().text().find("FORMIN.DAT"), std::string::npos) << what;
        // The message has to stay on one line.
        EXPECT_EQ(s.lastFailure().text().find('\n'), std::string::npos) << what;
        EXPECT_EQ(readFile("FORMIN.DAT"), before) << what;
        EXPECT_FALSE(std::filesystem::exists("FORMIN.DAT-wal")) << what;
        EXPECT_FALSE(std::filesystem::exists("FORMIN.DAT-journal")) << what;
    };
    for (const auto& c : cases) {
        writeFile("FORMIN.DAT", c.bytes);
        expectRefused(c.what, c.bytes);
        // Without this, the raw connection used further down would open the bytes of the last case
        // instead of starting a new database.
        std::filesystem::remove("FORMIN.DAT");
    }

    const std::vector<std::pair<const char*, const char*>> foreign = {
        {"foreign database", "CREATE TABLE t (x); INSERT INTO t VALUES (1);"},
        {"foreign database with our table",
         "CREATE TABLE records (key BLOB PRIMARY KEY NOT NULL, data BLOB NOT NULL) WITHOUT ROWID"},
        {"our marker, other table", "PRAGMA application_id=1263687252; PRAGMA user_version=396258;"
                                    "CREATE TABLE records (key, data)"},
    };
    for (const auto& [what, sql] : foreign) {
        sqliteFile("FORMIN.DAT", sql);
        expectRefused(what, readFile("FORMIN.DAT"));
        // The next entry needs an empty database: its CREATE TABLE would fail where a table of
        // that name exists.
        std::filesystem::remove("FORMIN.DAT");
    }

    // Cut short with a log beside it that does not hold the missing pages: a log from a later
    // change of one record, and a file of that name that is no log at all.
    std::filesystem::copy_file("GOOD.DAT", "FORMIN.DAT");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open("FORMIN.DAT", &db), SQLITE_OK);
        // SQLite normally copies the log into the database and deletes it when the last connection
        // closes. This setting keeps the -wal file for the cases below.
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        // The row has the layout of a real record: the six bytes of the name first, then zero
        // bytes up to FormRecord::size.
        const std::string sql = "INSERT INTO records SELECT CAST('NEW   ' AS BLOB), "
                                "CAST('NEW   ' AS BLOB) || zeroblob(" +
                                std::to_string(FormRecord::size - 6) + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string log = readFile("FORMIN.DAT-wal");
    ASSERT_GT(log.size(), 4096u);
    for (const auto& [what, logBytes] :
         {std::pair<const char*, std::string>{"log without the pages", log},
          {"no log", std::string(2 * 4096, 'L')}}) {
        writeFile("FORMIN.DAT", good.substr(0, 2 * 4096));
        writeFile("FORMIN.DAT-wal", logBytes);
        // The -shm file is an index to the log. One left from the earlier log would not match the
        // bytes just written.
        std::filesystem::remove("FORMIN.DAT-shm");
        FormStore s;
        EXPECT_EQ(s.open("FORMIN.DAT").text(), "30") << what;
        EXPECT_FALSE(s.isOpen()) << what;
        EXPECT_EQ(s.lastFailure().text(), "FORMIN.DAT: is damaged (truncated)") << what;
        EXPECT_EQ(readFile("FORMIN.DAT"), good.substr(0, 2 * 4096)) << what;
        // The log must survive as well: a normal open and close could merge or delete it, and with
        // it changes that might still be recovered.
        EXPECT_EQ(readFile("FORMIN.DAT-wal"), logBytes) << what;
    }
    // remove only returns false for a file that does not exist, so it does not matter which of the
    // three are left. The name must be free for the directory made next.
    for (const char* p : {"FORMIN.DAT", "FORMIN.DAT-wal", "FORMIN.DAT-shm"})
        std::filesystem::remove(p);

    // A directory gets its own status, 37, and create must neither replace it nor leave anything
    // inside it.
    std::filesystem::create_directory("FORMIN.DAT");
    {
        FormStore s;
        EXPECT_EQ(s.open("FORMIN.DAT").text(), "37");
        EXPECT_NE(s.lastFailure().text().find("directory"), std::string::npos);
        EXPECT_FALSE(s.create("FORMIN.DAT").isOk());
        EXPECT_TRUE(std::filesystem::is_directory("FORMIN.DAT"));
        EXPECT_TRUE(std::filesystem::is_empty("FORMIN.DAT"));
    }
    EXPECT_EQ(readFile("GOOD.DAT"), good);
}

TEST_F(FormStoreTest, LockHeldByAnotherProgramGivesBusy) {
    const test_support::ShortLockWait shortWait;
    makeLibrary();
    ASSERT_EQ(store.write(form("CUST", "before")), FileStatus::ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("FORMIN.DAT", &other), SQLITE_OK);
    // Takes the write lock at once. In SQLite's log mode this stops other writers but not readers,
    // which is why the rewrite gives 91 while the read succeeds.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    FileStatus st = store.rewrite(form("CUST", "after"));
    EXPECT_EQ(st.text(), "91");
    EXPECT_NE(store.lastFailure().text().find("busy"), std::string::npos);
    FormRecord r = form("CUST");
    EXPECT_EQ(store.read(r), FileStatus::ok()) << "reading goes on while another writes";
    EXPECT_EQ(r, form("CUST", "before"));
    // The run ends there; the next one opens the library while the lock is still held.
    store.close();
    // Opening must therefore manage without the write lock, or a second run could not even read.
    ASSERT_EQ(store.open("FORMIN.DAT"), FileStatus::ok()) << store.lastFailure().text();
    EXPECT_EQ(store.read(r), FileStatus::ok());
    EXPECT_EQ(r, form("CUST", "before"));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same store succeeds once the lock is gone, so an earlier 91 does not stay with it.
    EXPECT_EQ(store.rewrite(form("CUST", "after")), FileStatus::ok());
}

// A signal sets the stop request: the wait for another program's lock gives up at once, so
// that the run ends without sitting out the busy timeout. In a child process, as the request
// is never taken back.
TEST_F(FormStoreTest, StopRequestEndsTheWaitForALock) {
    makeLibrary();
    ASSERT_EQ(store.write(form("CUST", "before")), FileStatus::ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("FORMIN.DAT", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The exit code is the child's only result: 0 when the rewrite gave 91 in under 500
    // milliseconds, otherwise 1. The parent keeps the lock until the child has ended.
    EXPECT_EXIT(
        {
            requestStop();
            const auto start = std::chrono::steady_clock::now();
            const bool busy = store.rewrite(form("CUST", "after")).text() == "91";
            const auto waited = std::chrono::steady_clock::now() - start;
            std::exit(busy && waited < std::chrono::milliseconds(500) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
} // namespace korvante
