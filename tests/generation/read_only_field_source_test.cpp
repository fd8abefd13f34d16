// The field source of a trial generation: the names naming D would give, from FIELDIN.DAT
// read only, or from the creation values in memory when it is not there; no write, ever.
#include "generation/read_only_field_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "generator/row_scanner.h"
#include "support/example_form.h"
#include "support/files.h"
#include "support/other_connection.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// Runs the fields of the example form through a field source and compares what each field was
// settled with, and the preface left in force. Without a field file, the read-only source must
// agree with CreatingSource, which finds or creates real records in a separate directory. With a
// field file, planted records must show up in the parameters and names while the file's bytes and
// the directory listing stay the same. A record of the wrong size must stop the settling rather
// than count as absent.
const FormName cust("CUST");

// The fields of the example form, in scan order.
std::vector<FormItem> exampleFields() {
    std::vector<FormItem> fields;
    // Raised before each scan, so the first example row is row 1, the number its default names
    // carry.
    int row = 0;
    for (const std::string& text : test_support::exampleRows)
        for (const FormItem& item : scanRow(padded(text, 132), ++row, 80).items)
            if (item.isField()) fields.push_back(item);
    return fields;
}

// What a field source settled each field with, and the preface in force after each.
struct Settled {
    std::vector<FieldSource> sources;
    std::vector<std::string> prefaces;
};

// params must be the object the provider was built on: a provider such as CreatingSource changes
// the preface there, and it is read back after each field.
template <typename Provider>
Settled settleAll(Provider& provider, const GenerationParameters& params) {
    Settled s;
    for (const FormItem& field : exampleFields()) {
        FieldSource source;
        EXPECT_EQ(provider.settle(field, source), Settlement::Settled);
        s.sources.push_back(source);
        s.prefaces.push_back(params.workingPreface.str());
    }
    return s;
}

// Naming D on a file of its own: the records found or created.
class CreatingSource : public FieldSourceProvider {
public:
    CreatingSource(FieldStore& store, GenerationParameters& params)
        : store_(store), params_(params) {}
    Settlement settle(const FormItem& field, FieldSource& source) override {
        if (field.rowNumber != lastRow_) ++line_;
        lastRow_ = field.rowNumber;
        FieldSourceRecord r;
        EXPECT_TRUE(findOrCreateField(store_, fieldKey(cust, line_, field.fieldOrdinal),
                                      params_.workingPreface, field.defaultName(), r)
                        .isOk());
        // The record's preface carries over to the fields after it, so a record found with CM-
        // makes the next created one start from CM- too. The trimmed form is derived again to keep
        // the two in step.
        params_.workingPreface = r.preface;
        deriveTrimmedPreface(params_);
        source = prepareNames(r.fieldName.view(), r.preface.view(), r.screenInput.view() == "Y",
                              !params_.copylibName.blank());
        return Settlement::Settled;
    }

private:
    FieldStore& store_;
    GenerationParameters& params_;
    int line_ = 0;
    int lastRow_ = 0;
};

bool operator==(const Settled& a, const Settled& b) {
    return a.sources == b.sources && a.prefaces == b.prefaces;
}

class ReadOnlyFieldSourceTest : public test_support::TempDirTest {
protected:
    // Every file name in the directory.
    static std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are compared
        // with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReadOnlyFieldSourceTest, WithoutAFieldFileTheNamesOfANewOneAndNoFile) {
    FieldStore none;
    ASSERT_EQ(none.openExisting(), FileStatus::missing());
    GenerationParameters read;
    ASSERT_EQ(readParameters(none, cust, read), FileStatus::ok());
    ReadOnlyFieldSource source(none, cust, read);
    const Settled tried = settleAll(source, read);
    // Has to come before the directory "real" is made, which would be listed as well.
    EXPECT_EQ(files(), std::vector<std::string>{});

    // The same as a generation with default names on a new FIELDIN.DAT.
    fs::create_directory("real");
    FieldStore real;
    ASSERT_EQ(real.open("real/FIELDIN.DAT"), FileStatus::ok());
    GenerationParameters created;
    ASSERT_EQ(loadParameters(real, cust, created), FileStatus::ok());
    // read has already been through settleAll and created has not, so this also shows that
    // settling default names left the parameters as loaded.
    EXPECT_EQ(read, created);
    CreatingSource d(real, created);
    EXPECT_EQ(settleAll(d, created), tried);
    // Pins one name to a literal, since two sources that were wrong in the same way would still
    // compare equal.
    EXPECT_EQ(tried.sources[0].fieldName.str(), "N01-01            ");
}

TEST_F(ReadOnlyFieldSourceTest, StoredRecordsAreUsedAndNothingIsWritten) {
    {
        FieldStore made;
        ASSERT_EQ(made.open(), FileStatus::ok());
    }
    // Each record is a 12-character key and 28 data characters, so the padding counts. In the last
    // one the data are 9 characters of preface, 18 of name and the flag N, which gives
    // CUSTOMER-NUMBER with screenInput false.
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"CUST    0000", "CUST    0000CUSTFILEK2CUST-RECORD       "},
        {"CUST    0001", "CUST    0001CUSTUPD.CBL      CM-     abc"},
        {"CUST    0002", "CUST    0002        CM-KEY             Y"},
        {"CUST    0101", "CUST    0101CM-      CUSTOMER-NUMBER   N"},
    };
    {
        test_support::OtherConnection other("FIELDIN.DAT");
        ASSERT_TRUE(other.ok());
        for (const auto& [key, record] : stored) ASSERT_TRUE(other.plant(key, record));
    }
    const std::string before = test_support::readFile("FIELDIN.DAT");

    FieldStore store;
    ASSERT_EQ(store.openExisting(), FileStatus::ok());
    GenerationParameters params;
    ASSERT_EQ(readParameters(store, cust, params), FileStatus::ok());
    EXPECT_EQ(params.dataFileName.str(), "CUSTFILE");
    EXPECT_EQ(params.keyFieldCount.str(), "2");
    EXPECT_EQ(params.programBaseName.str(), "CUSTUPD ");
    EXPECT_EQ(params.trimmedPreface.str(), "CM-      ");
    EXPECT_EQ(params.keyName.str(), "CM-KEY             ");
    ReadOnlyFieldSource source(store, cust, params);
    const Settled s = settleAll(source, params);
    store.close();

    // Stops the test here if fields are lacking, because the lines below index the vector
    // unchecked.
    ASSERT_EQ(s.sources.size(), 3u);
    EXPECT_EQ(s.sources[0].fieldName.str(), "CUSTOMER-NUMBER   ");
    EXPECT_FALSE(s.sources[0].screenInput);
    // Not stored: the default name under the preface in force, as naming D would create it.
    EXPECT_EQ(s.sources[1].fieldName.str(), "C02-01            ");
    EXPECT_EQ(s.sources[1].preface.str(), "CM-      ");
    EXPECT_TRUE(s.sources[1].screenInput);

    EXPECT_EQ(test_support::readFile("FIELDIN.DAT"), before);
    EXPECT_EQ(files(), std::vector<std::string>{"FIELDIN.DAT"});
    test_support::OtherConnection other("FIELDIN.DAT");
    EXPECT_EQ(other.data("CUST    0201"), "missing");
}

TEST_F(ReadOnlyFieldSourceTest, ARecordThatCannotBeReadStopsWithTheReason) {
    {
        FieldStore made;
        ASSERT_EQ(made.open(), FileStatus::ok());
    }
    {
        test_support::OtherConnection other("FIELDIN.DAT");
        // Only the first field's record is cut to 3 bytes; the parameter records stay whole, so
        // readParameters succeeds and the failure appears at settle.
        ASSERT_TRUE(other.plant("CUST    0101", "xyz"));
    }
    FieldStore store;
    ASSERT_EQ(store.openExisting(), FileStatus::ok());
    GenerationParameters params;
    ASSERT_EQ(readParameters(store, cust, params), FileStatus::ok());
    ReadOnlyFieldSource source(store, cust, params);
    FieldSource settled;
    EXPECT_EQ(source.settle(exampleFields().at(0), settled), Settlement::Stop);
    EXPECT_EQ(source.failure().text(), "FIELDIN.DAT: the library is damaged (a record of 3 bytes)");

    {
        test_support::OtherConnection other("FIELDIN.DAT");
        ASSERT_TRUE(other.plant("CUST    0001", "xyz"));
    }
    // The same damage in a parameter record is reported by readParameters itself, before any field
    // is settled.
    EXPECT_EQ(readParameters(store, cust, params), FileStatus::permanentError());
}

} // namespace
} // namespace korvante
