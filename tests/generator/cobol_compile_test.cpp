// Complete programs generated from the sample skeleton compile with GnuCOBOL.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cobc_program.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

using testing::cobcInstalled;

// Named input fields of the example form with the preface CM-.
const GenerationParameters custupd = testing::dialogParameters("CUST", "CM-", "1", "CUSTUPD.CBL");
// A new form CUST generated with default names: the parameter records as created.
const GenerationParameters custDefaults = testing::dialogParameters("CUST", "CUST-", "1", "CUST");

// Sixteen input fields, one more than the compare tables hold: four rows of
// alphanumeric and numeric fields of every picture kind.
testing::Form sixteenFields() {
    return testing::Form()
        .row(1, " Code XXXXXX  Number 9999  Amount ZZZ,ZZ9.99-  Rate 99.999")
        .row(2, " Name XXXXXXXXXXXXXXXXXXXX  Town XXXXXXXXXXXX  Zip 99999")
        .row(4, " Qty ZZZ9-  Price ZZZZ9.99  Big 9999999999  Small ZZZZZZZ9-")
        .row(5, " A X  B XX  C 9  D Z.99  E 9,999");
}

// Every one of the 20 rows holds a label and a field.
testing::Form everyRow() {
    testing::Form form;
    for (int r = 1; r <= 20; ++r) {
        const std::string n = twoDigits(static_cast<unsigned>(r));
        form.row(r, " Row " + n + (r % 2 ? "   XXXXXXXXXX" : "   ZZZ9.99-"));
    }
    return form;
}

struct CompileCase;
void PrintTo(const CompileCase& c, std::ostream* os);

struct CompileCase {
    const char* name;
    testing::Form form;
    GenerationParameters params;
    std::string preface;
    std::vector<std::string> names; // default names for the fields beyond the list
    std::vector<bool> inputs;       // input fields beyond the list
};

void PrintTo(const CompileCase& c, std::ostream* os) {
    *os << c.name;
}

class CobolCompile : public ::testing::TestWithParam<CompileCase> {
public:
    void SetUp() override {
        if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        dir = test_support::makeTempDir("korvante-cobc-");
        ASSERT_FALSE(dir.empty());
    }
    // A failing case keeps its directory, so that the program and the log can be read.
    void TearDown() override {
        if (dir.empty()) return;
        if (HasFailure())
            std::cout << "generated files kept in " << dir.string() << "\n";
        else
            fs::remove_all(dir);
    }
    fs::path dir;
};

// Every one compiles, and the checks find nothing to warn about.
TEST_P(CobolCompile, CompilesWithoutErrors) {
    const CompileCase& c = GetParam();
    testing::StubSource source;
    source.names = c.names;
    source.inputs = c.inputs;
    source.preface = c.preface;
    const testing::CompiledForm out = testing::compileForm(dir, c.form, c.params, source);
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    EXPECT_TRUE(out.compiled) << out.log;
    EXPECT_TRUE(fs::exists(dir / "FORMOUT9")) << out.log;
    for (const CompileWarning& w : out.warnings) ADD_FAILURE() << w.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CobolCompile,
    ::testing::Values(
        CompileCase{"ExampleOwnNames",
                    testing::exampleForm(),
                    custupd,
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {}},
        CompileCase{"ExampleDefaultNames", testing::exampleForm(), custDefaults, "CUST-", {}, {}},
        CompileCase{"SixteenInputFields", sixteenFields(), custDefaults, "CUST-", {}, {}},
        CompileCase{"NonInputField",
                    testing::exampleForm(),
                    custupd,
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {true, false, true}},
        CompileCase{"TwoKeyFields",
                    testing::exampleForm(),
                    testing::dialogParameters("CUST", "CM-", "2", "CUSTUPD.CBL"),
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {}},
        CompileCase{"TwentyRows", everyRow(), custDefaults, "CUST-", {}, {}},
        CompileCase{
            "PicturesToColumn80", testing::longPictureForm(), custDefaults, "CUST-", {}, {}}),
    [](const ::testing::TestParamInfo<CompileCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace korvante
