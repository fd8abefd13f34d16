// A field's attributes beside its record in FIELDIN.DAT: a library without any is never
// changed by being used, one with them opens as before.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "library/field_store.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using test_support::readFile;

FieldAttributes someAttributes() {
    FieldAttributes a;
    a.foreground = 2;
    a.required = true;
    a.values = {"A", "B"};
    a.help = "Type A or B";
    return a;
}

// The tables of the file, as SQLite lists them.
std::string tables(const std::string& path) {
    sqlite3* db = nullptr;
    std::string names;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Takes entries of every type, not just tables, so an index would show up as well. Each
        // name is followed by a space, hence the trailing space in the expected texts.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " ";
        sqlite3_finalize(st);
    }
    // Runs after a failed open too, since SQLite can hand back a connection that has to be closed
    // even then.
    sqlite3_close_v2(db);
    return names;
}

// Changes the file through a connection of its own, past FieldStore and its checks. The result is
// false if either the open or the statement fails.
bool execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

class FieldAttributesStoreTest : public test_support::TempDirTest {
protected:
    // Leaves a library with one record on disk and the store closed, so each test opens it as an
    // existing file.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(store.open(), FileStatus::ok()) << store.lastFailure().text();
        ASSERT_EQ(store.write(FieldRecordText("CUST    0101CM-      NAME              Y")),
                  FileStatus::ok());
        store.close();
    }
    FieldStore store;
    const FieldKey key{"CUST    0101"};
};

TEST_F(FieldAttributesStoreTest, LibraryWithoutAttributesIsNotChangedByUsingThem) {
    const std::string before = readFile("FIELDIN.DAT");
    ASSERT_EQ(store.open(), FileStatus::ok());
    // Filled on purpose: it can only end up empty if readAttributes clears what the caller passed
    // in.
    FieldAttributes read = someAttributes();
    EXPECT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_TRUE(read.empty());
    // Clearing attributes that were never stored writes nothing.
    EXPECT_EQ(store.storeAttributes(key, FieldAttributes{}), FileStatus::ok());
    store.close();
    // Compared byte for byte after the close, so a change to the database header would show as
    // well as one to the records.
    EXPECT_EQ(readFile("FIELDIN.DAT"), before);
    EXPECT_EQ(tables("FIELDIN.DAT"), "records ");
}

TEST_F(FieldAttributesStoreTest, StoredAttributesOpenAgainBesideTheUnchangedRecord) {
    ASSERT_EQ(store.open(), FileStatus::ok());
    ASSERT_EQ(store.storeAttributes(key, someAttributes()), FileStatus::ok());
    store.close();
    EXPECT_EQ(tables("FIELDIN.DAT"), "records side ");

    ASSERT_EQ(store.open(), FileStatus::ok()) << store.lastFailure().text();
    FieldRecordText record;
    ASSERT_EQ(store.read(key, record), FileStatus::ok());
    EXPECT_EQ(record.str(), "CUST    0101CM-      NAME              Y");
    FieldAttributes read;
    ASSERT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_EQ(read, someAttributes());
    // Other keys have none; cleared ones are gone.
    EXPECT_EQ(store.readAttributes(FieldKey("CUST    0102"), read), FileStatus::ok());
    // The variable still held the attributes of 0101, so a key without any must reset it, not
    // leave it alone.
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(store.storeAttributes(key, FieldAttributes{}), FileStatus::ok());
    EXPECT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_TRUE(read.empty());
}

TEST_F(FieldAttributesStoreTest, FirstAttributesInABatchTakenBackLeaveNoTable) {
    ASSERT_EQ(store.open(), FileStatus::ok());
    ASSERT_EQ(store.beginBatch(), FileStatus::ok());
    ASSERT_EQ(store.storeAttributes(key, someAttributes()), FileStatus::ok());
    // The first store also makes the side table, inside the batch, so the rollback takes the table
    // away again. The store must not go on believing it exists, or the next read would fail on a
    // missing table.
    ASSERT_EQ(store.rollbackBatch(), FileStatus::ok());
    FieldAttributes read;
    EXPECT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_TRUE(read.empty());
    // The table is made again by the next store.
    ASSERT_EQ(store.storeAttributes(key, someAttributes()), FileStatus::ok());
    EXPECT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_EQ(read, someAttributes());
}

TEST_F(FieldAttributesStoreTest, AttributesStoredByAnotherCopyAfterOpeningAreRead) {
    ASSERT_EQ(store.open(), FileStatus::ok());
    FieldAttributes read;
    // Read once while there is no side table: the store must not remember its absence, or it would
    // miss the one that other makes.
    ASSERT_EQ(store.readAttributes(key, read), FileStatus::ok());
    FieldStore other;
    ASSERT_EQ(other.open(), FileStatus::ok());
    ASSERT_EQ(other.storeAttributes(key, someAttributes()), FileStatus::ok());
    ASSERT_EQ(store.readAttributes(key, read), FileStatus::ok());
    EXPECT_EQ(read, someAttributes());
}

TEST_F(FieldAttributesStoreTest, ForeignTablesAndDamagedAttributesAreRefused) {
    struct Case {
        const char* sql;
        const char* status;
        const char* message;
    };
    // One table has a foreign name, the other the right name with the wrong definition; both make
    // the open fail with 30.
    const Case opens[] = {
        {"CREATE TABLE extra (a)", "30", "FIELDIN.DAT: is not a library (its table is not ours)"},
        {"CREATE TABLE side (key BLOB PRIMARY KEY, text BLOB)", "30",
         "FIELDIN.DAT: is not a library (its table is not ours)"},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.sql);
        // Each case changes a fresh copy, so the cases don't add up and FIELDIN.DAT stays good for
        // the part below.
        test_support::writeFile("COPY.DAT", readFile("FIELDIN.DAT"));
        ASSERT_TRUE(execute("COPY.DAT", c.sql));
        FieldStore copy;
        const FileStatus s = copy.open("COPY.DAT");
        EXPECT_EQ(s.text(), c.status);
        // FIELDIN.DAT is 11 characters long; they are swapped for the name of the copy, which the
        // message has to carry.
        EXPECT_EQ(copy.lastFailure().text(), std::string(c.message).replace(0, 11, "COPY.DAT"));
    }

    ASSERT_EQ(store.open(), FileStatus::ok());
    ASSERT_EQ(store.storeAttributes(key, someAttributes()), FileStatus::ok());
    ASSERT_TRUE(execute("FIELDIN.DAT", "UPDATE side SET text = 'help: x\nhelp: y\n'"));
    FieldAttributes read;
    const FileStatus s = store.readAttributes(key, read);
    EXPECT_EQ(s, FileStatus::permanentError());
    EXPECT_EQ(store.failure(s).text(), "FIELDIN.DAT: the library is damaged (the attributes of "
                                       "CUST    0101, line 2: help is given twice)");
}

} // namespace
} // namespace korvante
