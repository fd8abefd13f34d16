#include "library/field_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/form_store.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using test_support::readFile;
using test_support::writeFile;

class FieldStoreTest : public test_support::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(store.open(), FileStatus::ok()) << store.errorText();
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
    EXPECT_EQ(store.read(FieldKey("CUST    0101"), probe).text(), "23");
    EXPECT_EQ(store.rewrite(r).text(), "23");
    EXPECT_EQ(store.write(r).text(), "00");
    EXPECT_EQ(store.write(r).text(), "22");
    EXPECT_EQ(store.read(FieldKey("CUST    0102"), probe).text(), "23");
    EXPECT_EQ(store.rewrite(FieldRecordText("CUST    0101OTHER")).text(), "00");
    store.close();

    // Opened again, the file is kept, not created anew.
    ASSERT_EQ(store.open(), FileStatus::ok()) << store.errorText();
    EXPECT_EQ(raw("CUST    0101"), FieldRecordText("CUST    0101OTHER").str());
}

TEST_F(FieldStoreTest, FileThatIsNotAFieldLibraryIsNotReplaced) {
    store.close();
    FormStore forms;
    ASSERT_EQ(forms.create("FORMIN.DAT"), FileStatus::ok());
    writeFile("TEXT.DAT", "not a library\n");
    for (const char* path : {"FORMIN.DAT", "TEXT.DAT"}) {
        const std::string before = readFile(path);
        FieldStore other;
        EXPECT_FALSE(other.open(path).isOk()) << path;
        EXPECT_NE(other.errorText().find(path), std::string::npos);
        EXPECT_EQ(readFile(path), before) << path;
    }
}

TEST(FieldKeyTest, FormNameTwoSpacesAndTwoOrdinals) {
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
        loadParameters(store, FormName(c.form), p);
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
    loadParameters(store, FormName("PAY"), p);

    EXPECT_EQ(p.dataFileName.str(), "PAYFILE ");
    EXPECT_EQ(p.keyFieldCount.str(), "J");
    EXPECT_EQ(p.recordName.str(), padded("PAYROLL-RECORD", 18));
    EXPECT_EQ(p.workingPreface.str(), "PR-      ");
    EXPECT_EQ(p.trimmedPreface.str(), "PR-      ");
    EXPECT_EQ(p.programBaseName.str(), "PAYROLL ");
    EXPECT_EQ(p.programExtension.str(), "CBL     ");
    // The missing copylib record takes its key name from the stored preface.
    EXPECT_EQ(p.keyName.str(), padded("PR-KEY", 19));
    EXPECT_EQ(raw("PAY     0001"), "PAY     0001PAYROLL.CBL.OLD  PR-     xyz");
}

TEST_F(FieldStoreTest, StoredParametersLoadBackWithThePrefaceCutToEight) {
    const FormName form("CUST");
    GenerationParameters p;
    loadParameters(store, form, p);
    p.dataFileName.assign("CUSTDATA");
    p.keyFieldCount.assign("2");
    p.recordName.assign("CUSTOMER-RECORD");
    p.workingPreface.assign("ABCDEFGHI");
    p.sourceProgramName.assign("CUSTPROG.COB");
    p.copylibName.assign("CUSTLIB");
    p.fdInCopylib.assign("Y");
    p.keyName.assign("CUSTOMER-NUMBER");
    storeParameters(store, form, p);

    FieldStore again;
    store.close();
    ASSERT_EQ(again.open(), FileStatus::ok());
    GenerationParameters back;
    loadParameters(again, form, back);

    GenerationParameters expected = p;
    expected.workingPreface.assign("ABCDEFGH ");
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
    FieldSourceRecord made = findOrCreateField(store, key, Fixed<9>("CUST-"), Fixed<18>("C04-02"));
    EXPECT_EQ(made, (FieldSourceRecord{Fixed<9>("CUST-"), Fixed<18>("C04-02"), Fixed<1>("Y")}));
    EXPECT_EQ(raw(key.str()), "CUST    0203CUST-    C04-02            Y");

    FieldSourceRecord answered{Fixed<9>("NEW-"), Fixed<18>("CUSTOMER-NAME"), Fixed<1>("N")};
    rewriteField(store, key, answered);
    EXPECT_EQ(findOrCreateField(store, key, Fixed<9>("CUST-"), Fixed<18>("C04-02")), answered);
    EXPECT_EQ(raw(key.str()), "CUST    0203NEW-     CUSTOMER-NAME     N");
}

} // namespace
} // namespace korvante
