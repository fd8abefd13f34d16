/*
 * Runs FieldStore on real library files: first single records and their statuses, then loading and
 * storing a form's parameters and fields, then batches, damaged records and locks. Keys are built
 * from a form name and two ordinals; with the first ordinal 0, records 0 to 2 hold the form's
 * parameters. A second connection plants records and looks at the file from outside, which
 * separates what is stored from what the store under test sees. The damage and lock tests share a
 * set of operations kept as values; each must report its failure and leave the records as they
 * were.
 */
#include "library/field_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "library/form_store.h"
#include "support/files.h"
#include "support/lock_wait.h"
#include "support/other_connection.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using test_support::readFile;
using test_support::writeFile;

class FieldStoreTest : public test_support::TempDirTest {
protected:
    // Opens the store on a file that does not exist yet, so each test starts with an empty
    // library.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(store.open(), FileStatus::ok()) << store.lastFailure().text();
    }
    // The whole 40-character record under key, or "" when there is none.
    std::string raw(const std::string& key) {
        FieldRecordText r;
        return store.read(FieldKey(key), r).isOk() ? r.str() : "";
    }
    FieldStore store;
};

TEST_F(FieldStoreTest, OpenCreatesAMissingFileAndKeysCompareWhole) {
    EXPECT_TRUE(std::filesystem::exists("FIELDIN.DAT"));
    FieldRecordText r("CUST    0101PREFIX   NAME");
    FieldRecordText probe;
    // 23 is no such record, 22 a key that is taken and 00 success: rewrite needs the record to
    // exist, write needs it not to.
    EXPECT_EQ(store.read(FieldKey("CUST    0101"), probe).text(), "23");
    EXPECT_EQ(store.rewrite(r).text(), "23");
    EXPECT_EQ(store.write(r).text(), "00");
    EXPECT_EQ(store.write(r).text(), "22");
    EXPECT_EQ(store.read(FieldKey("CUST    0102"), probe).text(), "23");
    // The key is the record's own first 12 characters. The text is padded to 40, so nothing of the
    // longer NAME text is left.
    EXPECT_EQ(store.rewrite(FieldRecordText("CUST    0101OTHER")).text(), "00");
    store.close();

    // Opened again, the file is kept, not created anew.
    ASSERT_EQ(store.open(), FileStatus::ok()) << store.lastFailure().text();
    EXPECT_EQ(raw("CUST    0101"), FieldRecordText("CUST    0101OTHER").str());
}

TEST_F(FieldStoreTest, FileThatIsNotAFieldLibraryIsNotReplaced) {
    store.close();
    FormStore forms;
    // One file is a library of another kind, the other no database at all; both must be refused
    // with their own path in the message and no byte changed.
    ASSERT_EQ(forms.create("FORMIN.DAT"), FileStatus::ok());
    writeFile("TEXT.DAT", "not a library\n");
    for (const char* path : {"FORMIN.DAT", "TEXT.DAT"}) {
        const std::string before = readFile(path);
        FieldStore other;
        EXPECT_FALSE(other.open(path).isOk()) << path;
        EXPECT_NE(other.lastFailure().text().find(path), std::string::npos);
        EXPECT_EQ(readFile(path), before) << path;
    }
}

TEST(FieldKeyTest, FormNameTwoSpacesAndTwoOrdinals) {
    // The name is padded to 6 characters, then come two spaces and each ordinal as two digits: 3
    // and 12 give 0312.
    EXPECT_EQ(fieldKey(FormName("CUST"), 0, 0).str(), "CUST    0000");
    EXPECT_EQ(fieldKey(FormName("ABCDEF"), 3, 12).str(), "ABCDEF  0312");
    EXPECT_EQ(fieldKey(FormName("      "), 1, 1).str(), "        0101");
}

TEST_F(FieldStoreTest, FirstLoadCreatesTheParameterRecords) {
    struct Case {
        const char* form;
        std::vector<std::string> records; // "0000", "0001", "0002"
        const char* preface;
        const char* recordName;
        const char* keyName;
    };
    // After the 12 characters of the key, 0000 holds the file name (8), K, 1 and the record name
    // (18); 0001 the program name (17), the preface (8) and 3 more; 0002 the copylib name (8), the
    // key name (19) and a flag (1). Each adds up to 28. The preface is the form name up to its
    // first space plus a hyphen, so AB CD gives AB- while the file name keeps the space.
    const std::vector<Case> cases = {
        {"CUST",
         {"CUST    0000CUST    K1CUST-REC          ", "CUST    0001CUST             CUST-      ",
          "CUST    0002        CUST-KEY           N"},
         "CUST-    ",
         "CUST-REC",
         "CUST-KEY"},
        {"ABCDEF",
         {"ABCDEF  0000ABCDEF  K1ABCDEF-REC        ", "ABCDEF  0001ABCDEF           ABCDEF-    ",
          "ABCDEF  0002        ABCDEF-KEY         N"},
         "ABCDEF-  ",
         "ABCDEF-REC",
         "ABCDEF-KEY"},
        {"AB CD",
         {"AB CD   0000AB CD   K1AB-REC            ", "AB CD   0001AB CD            AB-        ",
          "AB CD   0002        AB-KEY             N"},
         "AB-      ",
         "AB-REC",
         "AB-KEY"},
    };
    for (const auto& c : cases) {
        GenerationParameters p;
        ASSERT_EQ(loadParameters(store, FormName(c.form), p), FileStatus::ok());
        const FormName name(c.form);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(raw(fieldKey(name, 0, k).str()), c.records[static_cast<std::size_t>(k)])
                << c.form << " record " << k;

        GenerationParameters expected;
        expected.dataFileName.assign(name.view());
        expected.keyGroupFlag.assign("K");
        expected.keyFieldCount.assign("1");
        expected.recordName.assign(c.recordName);
        expected.workingPreface.assign(c.preface);
        expected.trimmedPreface.assign(c.preface);
        expected.sourceProgramName.assign(name.view());
        expected.programBaseName.assign(name.view());
        expected.copylibName.assign("");
        expected.fdInCopylib.assign("N");
        expected.keyName.assign(c.keyName);
        EXPECT_EQ(p, expected) << c.form;
    }
}

TEST_F(FieldStoreTest, LoadKeepsStoredRecordsAndCreatesOnlyMissingOnes) {
    ASSERT_EQ(store.write(FieldRecordText("PAY     0000PAYFILE KJPAYROLL-RECORD")),
              FileStatus::ok());
    ASSERT_EQ(store.write(FieldRecordText("PAY     0001PAYROLL.CBL.OLD  PR-     xyz")),
              FileStatus::ok());
    GenerationParameters p;
    ASSERT_EQ(loadParameters(store, FormName("PAY"), p), FileStatus::ok());

    EXPECT_EQ(p.dataFileName.str(), "PAYFILE ");
    EXPECT_EQ(p.keyFieldCount.str(), "J");
    EXPECT_EQ(p.recordName.str(), padded("PAYROLL-RECORD", 18));
    EXPECT_EQ(p.workingPreface.str(), "PR-      ");
    EXPECT_EQ(p.trimmedPreface.str(), "PR-      ");
    // PAYROLL.CBL.OLD is split at its dots: the base name ends at the first and the extension at
    // the second, though the stored record keeps the whole text.
    EXPECT_EQ(p.programBaseName.str(), "PAYROLL ");
    EXPECT_EQ(p.programExtension.str(), "CBL     ");
    // The missing copylib record takes its key name from the stored preface.
    EXPECT_EQ(p.keyName.str(), padded("PR-KEY", 19));
    EXPECT_EQ(raw("PAY     0001"), "PAY     0001PAYROLL.CBL.OLD  PR-     xyz");
}

TEST_F(FieldStoreTest, StoredParametersLoadBackWithThePrefaceCutToEight) {
    const FormName form("CUST");
    GenerationParameters p;
    ASSERT_EQ(loadParameters(store, form, p), FileStatus::ok());
    p.dataFileName.assign("CUSTDATA");
    p.keyFieldCount.assign("2");
    p.recordName.assign("CUSTOMER-RECORD");
    p.workingPreface.assign("ABCDEFGHI");
    p.sourceProgramName.assign("CUSTPROG.COB");
    p.copylibName.assign("CUSTLIB");
    p.fdInCopylib.assign("Y");
    p.keyName.assign("CUSTOMER-NUMBER");
    ASSERT_EQ(storeParameters(store, form, p), FileStatus::ok());

    FieldStore again;
    store.close();
    ASSERT_EQ(again.open(), FileStatus::ok());
    GenerationParameters back;
    ASSERT_EQ(loadParameters(again, form, back), FileStatus::ok());

    GenerationParameters expected = p;
    expected.workingPreface.assign("ABCDEFGH ");
    // The trimmed preface and the program's base name still come from the first load, so they are
    // worked out again from the new values before comparing.
    deriveTrimmedPreface(expected);
    deriveProgramName(expected);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(expected.trimmedPreface.str(), "ABCDEFGH ");
    EXPECT_EQ(expected.programBaseName.str(), "CUSTPROG");
    FieldRecordText r;
    ASSERT_EQ(again.read(fieldKey(form, 0, 1), r), FileStatus::ok());
    EXPECT_EQ(r.str(), "CUST    0001CUSTPROG.COB     ABCDEFGH   ");
}

TEST_F(FieldStoreTest, FieldRecordIsCreatedOnceThenFound) {
    const FieldKey key = fieldKey(FormName("CUST"), 2, 3);
    FieldSourceRecord made;
    // The preface and name passed in are only defaults. They are used here because the record is
    // missing; the second call passes the same ones and gets the rewritten answers instead.
    ASSERT_EQ(findOrCreateField(store, key, Fixed<9>("CUST-"), Fixed<18>("C04-02"), made),
              FileStatus::ok());
    EXPECT_EQ(made, (FieldSourceRecord{Fixed<9>("CUST-"), Fixed<18>("C04-02"), Fixed<1>("Y")}));
    EXPECT_EQ(raw(key.str()), "CUST    0203CUST-    C04-02            Y");

    FieldSourceRecord answered{Fixed<9>("NEW-"), Fixed<18>("CUSTOMER-NAME"), Fixed<1>("N")};
    ASSERT_EQ(rewriteField(store, key, answered), FileStatus::ok());
    FieldSourceRecord found;
    ASSERT_EQ(findOrCreateField(store, key, Fixed<9>("CUST-"), Fixed<18>("C04-02"), found),
              FileStatus::ok());
    EXPECT_EQ(found, answered);
    EXPECT_EQ(raw(key.str()), "CUST    0203NEW-     CUSTOMER-NAME     N");
}

// The writes of a batch: a new record, a changed one and a found one, seen by reads inside
// the batch, by nobody else until the commit, and kept or dropped together at its end.
TEST_F(FieldStoreTest, BatchStoresItsWritesTogetherOrNone) {
    struct Case {
        const char* end;
        bool stored;
        std::function<void(FieldStore&, FieldBatch&)> finish;
    };
    const Case cases[] = {
        {"commit", true, [](FieldStore&, FieldBatch& b) { EXPECT_TRUE(b.commit().isOk()); }},
        {"rollback", false,
         [](FieldStore& s, FieldBatch&) { EXPECT_TRUE(s.rollbackBatch().isOk()); }},
        {"close", false, [](FieldStore& s, FieldBatch&) { s.close(); }},
        {"leaving the scope", false, [](FieldStore&, FieldBatch&) {}},
    };
    const std::string before = "CUST    0101CUST-    C01-01            Y";
    const std::string changed = "CUST    0101CUST-    CUSTOMER-NO       N";
    const std::string added = "CUST    0201CUST-    C02-01            Y";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // The close case leaves the store closed for the case after it.
        if (!store.isOpen()) {
            ASSERT_EQ(store.open(), FileStatus::ok());
        }
        test_support::OtherConnection other("FIELDIN.DAT");
        ASSERT_TRUE(other.ok());
        // Each round starts with 0101 as before and 0201 absent, whatever the last round left on
        // file.
        ASSERT_TRUE(other.plant("CUST    0101", before));
        ASSERT_TRUE(other.remove("CUST    0201"));
        {
            // The inner scope ends the batch object's life before the checks. In the last case
            // that alone drops the writes; in the others the batch is already over when the
            // destructor runs.
            FieldBatch batch(store);
            ASSERT_EQ(batch.begin(), FileStatus::ok()) << store.lastFailure().text();
            EXPECT_TRUE(store.inBatch());
            // A second begin is refused without ending the batch that is open, as the writes below
            // show.
            EXPECT_EQ(store.beginBatch(), FileStatus::permanentError());
            EXPECT_EQ(store.write(FieldRecordText(added)), FileStatus::ok());
            EXPECT_EQ(store.rewrite(FieldRecordText(changed)), FileStatus::ok());
            // The duplicate is found against a record not yet committed, and the failed write must
            // not spoil the batch: the commit still keeps the first one.
            EXPECT_EQ(store.write(FieldRecordText(added)), FileStatus::duplicateKey());
            EXPECT_EQ(raw("CUST    0201"), added);
            EXPECT_EQ(raw("CUST    0101"), changed);
            EXPECT_EQ(other.data("CUST    0201"), "missing");
            EXPECT_EQ(other.data("CUST    0101"), before);
            c.finish(store, batch);
        }
        EXPECT_FALSE(store.inBatch());
        EXPECT_EQ(other.data("CUST    0201"), c.stored ? added : "missing");
        EXPECT_EQ(other.data("CUST    0101"), c.stored ? changed : before);
        if (store.isOpen()) {
            EXPECT_EQ(store.commitBatch(), FileStatus::permanentError());
            // Outside a batch each write is stored at once again.
            ASSERT_EQ(rewriteField(store, fieldKey(FormName("CUST"), 1, 1), FieldSourceRecord{}),
                      FileStatus::ok());
            // An empty FieldSourceRecord is 28 spaces (9 + 18 + 1) behind the key.
            EXPECT_EQ(other.data("CUST    0101"), "CUST    0101" + std::string(28, ' '));
        }
    }
}

// The record operations of the dialogs, each with what it is asked to do.
using Operation = std::function<FileStatus(FieldStore&)>;

const FormName cust("CUST");

// Differ from usersRecords in all three parameter records, so a store that gets only part of the
// way shows up.
GenerationParameters answeredParameters() {
    GenerationParameters p;
    p.dataFileName.assign("NEWFILE");
    p.recordName.assign("NEW-REC");
    p.workingPreface.assign("NEW-");
    p.sourceProgramName.assign("NEWPROG");
    p.keyName.assign("NEW-KEY");
    return p;
}

// Creates only the parameter records that are missing, so it has something to write just when the
// library lacks one.
const Operation loading = [](FieldStore& s) {
    GenerationParameters p;
    return loadParameters(s, cust, p);
};
const Operation storing = [](FieldStore& s) {
    return storeParameters(s, cust, answeredParameters());
};
const Operation findingTheField = [](FieldStore& s) {
    FieldSourceRecord r;
    return findOrCreateField(s, fieldKey(cust, 1, 1), Fixed<9>("CUST-"), Fixed<18>("C01-01"), r);
};
const Operation rewriting = [](FieldStore& s) {
    return rewriteField(s, fieldKey(cust, 1, 1),
                        FieldSourceRecord{Fixed<9>("NEW-"), Fixed<18>("NEW-NAME"), Fixed<1>("Y")});
};

// Has to take the write lock at once, not at the first write: its lock case expects the begin
// itself to fail.
const Operation beginning = [](FieldStore& s) { return s.beginBatch(); };

// Records stored by an earlier generation with the user's answers.
const std::vector<std::pair<std::string, std::string>> usersRecords = {
    {"CUST    0000", "CUST    0000CUSTFILEK2CUST-RECORD       "},
    {"CUST    0001", "CUST    0001CUSTUPD.CBL      CM-     abc"},
    {"CUST    0002", "CUST    0002CUSTCPY CM-KEY             Y"},
    {"CUST    0101", "CUST    0101CM-      CUSTOMER-NUMBER   Y"},
};

TEST_F(FieldStoreTest, RecordThatCannotBeReadIsReportedAndNeverReplaced) {
    struct Case {
        const char* what;
        const char* damaged; // the key whose record is cut to 3 bytes
        Operation operation;
    };
    const Case cases[] = {
        {"load", "CUST    0001", loading},
        {"load", "CUST    0002", loading},
        {"store", "CUST    0001", storing},
        {"find the field", "CUST    0101", findingTheField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " with " + c.damaged + " damaged");
        test_support::OtherConnection other("FIELDIN.DAT");
        ASSERT_TRUE(other.ok());
        for (const auto& [key, record] : usersRecords)
            ASSERT_TRUE(other.plant(key, key == c.damaged ? "xyz" : record));

        const FileStatus s = c.operation(store);
        EXPECT_EQ(s, FileStatus::permanentError());
        EXPECT_EQ(store.failure(s).text(),
                  "FIELDIN.DAT: the library is damaged (a record of 3 bytes)");
        // In the store case this includes 0000, which is sound and has new values to take: failing
        // at 0001 must leave it unchanged too.
        for (const auto& [key, record] : usersRecords)
            EXPECT_EQ(other.data(key), key == c.damaged ? "xyz" : record) << key;
    }
}

struct LockCase {
    const char* what;
    Operation operation;
    bool stored; // the user's records are on file before
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in LockCase's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.what;
}

class FieldStoreLockTest : public FieldStoreTest, public ::testing::WithParamInterface<LockCase> {};

// Each write waits for the lock as long as the library's busy timeout, then fails.
TEST_P(FieldStoreLockTest, WriteUnderAnotherProgramsLockFailsAndChangesNothing) {
    // Must stay a named object: it acts for as long as it lives, and a temporary would be gone
    // before the operation runs.
    const test_support::ShortLockWait shortWait;
    const LockCase& c = GetParam();
    test_support::OtherConnection other("FIELDIN.DAT");
    ASSERT_TRUE(other.ok());
    if (c.stored) {
        for (const auto& [key, record] : usersRecords) ASSERT_TRUE(other.plant(key, record));
    }
    ASSERT_TRUE(other.holdWriteLock());

    const FileStatus s = c.operation(store);
    EXPECT_EQ(s, FileStatus::locked());
    // rfind from position 0 tests only the start of the text, leaving the rest of the message
    // free.
    EXPECT_EQ(store.failure(s).text().rfind("FIELDIN.DAT: the library is busy", 0), 0u)
        << store.failure(s).text();

    ASSERT_TRUE(other.release());
    // Without stored records all four keys must be missing, so a load may not leave the first of
    // its records behind.
    for (const auto& [key, record] : usersRecords)
        EXPECT_EQ(other.data(key), c.stored ? record : "missing") << key;
}

// The operations that create records get an empty library, or they would have nothing to write.
// Storing answers and rewriting a field get the user's records, as a rewrite needs one that
// exists.
INSTANTIATE_TEST_SUITE_P(Operations, FieldStoreLockTest,
                         ::testing::Values(LockCase{"LoadCreatingTheRecords", loading, false},
                                           LockCase{"StoreTheAnswers", storing, true},
                                           LockCase{"CreateTheFieldRecord", findingTheField, false},
                                           LockCase{"RewriteTheFieldRecord", rewriting, true},
                                           LockCase{"BeginABatch", beginning, false}),
                         [](const ::testing::TestParamInfo<LockCase>& p) {
                             // Becomes part of the test's name, where GoogleTest allows only
                             // letters, digits and underscores, so the names above have no spaces.
                             return std::string(p.param.what);
                         });

} // namespace
} // namespace korvante
