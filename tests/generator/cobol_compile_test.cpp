// Complete programs generated from the sample skeletons compile with GnuCOBOL: the classic
// one, and the screen dialect's without a warning, also for pictures GnuCOBOL rejects; with
// -Wall both draw only the warnings of the record layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cobc_program.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

using test_support::cobcInstalled;

// Named input fields of the example form with the preface CM-.
const GenerationParameters custupd = tests::dialogParameters("CUST", "CM-", "1", "CUSTUPD.CBL");
// A new form CUST generated with default names: the parameter records as created.
const GenerationParameters custDefaults = tests::dialogParameters("CUST", "CUST-", "1", "CUST");

// Sixteen input fields, one more than the compare tables hold: four rows of
// alphanumeric and numeric fields of every picture kind.
tests::Form sixteenFields() {
    return tests::Form()
        .row(1, " Code XXXXXX  Number 9999  Amount ZZZ,ZZ9.99-  Rate 99.999")
        .row(2, " Name XXXXXXXXXXXXXXXXXXXX  Town XXXXXXXXXXXX  Zip 99999")
        .row(4, " Qty ZZZ9-  Price ZZZZ9.99  Big 9999999999  Small ZZZZZZZ9-")
        .row(5, " A X  B XX  C 9  D Z.99  E 9,999");
}

// Every one of the 20 rows holds a label and a field.
tests::Form everyRow() {
    tests::Form form;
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
    tests::Form form;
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
        dir = scratch_.path();
        ASSERT_FALSE(dir.empty());
    }
    // A failing case keeps its directory, so that the program and the log can be read.
    void TearDown() override { scratch_.release(); }
    test_support::ScratchDir scratch_{"korvante-cobc-"};
    fs::path dir;
};

tests::CompiledForm compileCase(const fs::path& dir, const CompileCase& c, Dialect dialect) {
    tests::StubSource source;
    source.names = c.names;
    source.inputs = c.inputs;
    source.preface = c.preface;
    return tests::compileForm(dir, c.form, c.params, source, dialect);
}

// Every one compiles, and the checks find nothing to warn about (notes of numbers the classic
// entry cannot take are no warnings).
TEST_P(CobolCompile, CompilesWithoutErrors) {
    const tests::CompiledForm out = compileCase(dir, GetParam(), Dialect::Classic);
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    EXPECT_TRUE(out.compiled) << out.log;
    EXPECT_TRUE(fs::exists(dir / "FORMOUT9")) << out.log;
    for (const CompileWarning& w : out.warnings)
        if (w.rejected() || w.problem != CompileProblem::ClassicEntry) ADD_FAILURE() << w.text;
}

TEST_P(CobolCompile, ScreenDialectCompilesWithoutErrorsOrWarnings) {
    const tests::CompiledForm out = compileCase(dir, GetParam(), Dialect::Screen);
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    EXPECT_TRUE(out.compiled) << out.log;
    EXPECT_EQ(out.log, "") << "cobc warned";
    for (const CompileWarning& w : out.warnings) ADD_FAILURE() << w.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CobolCompile,
    ::testing::Values(
        CompileCase{"ExampleOwnNames",
                    tests::exampleForm(),
                    custupd,
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {}},
        CompileCase{"ExampleDefaultNames", tests::exampleForm(), custDefaults, "CUST-", {}, {}},
        CompileCase{"SixteenInputFields", sixteenFields(), custDefaults, "CUST-", {}, {}},
        CompileCase{"NonInputField",
                    tests::exampleForm(),
                    custupd,
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {true, false, true}},
        CompileCase{"TwoKeyFields",
                    tests::exampleForm(),
                    tests::dialogParameters("CUST", "CM-", "2", "CUSTUPD.CBL"),
                    "CM-",
                    {"CUST-NO", "CUST-NAME", "SALES"},
                    {}},
        CompileCase{"TwentyRows", everyRow(), custDefaults, "CUST-", {}, {}},
        CompileCase{"PicturesToColumn80", tests::longPictureForm(), custDefaults, "CUST-", {}, {}}),
    [](const ::testing::TestParamInfo<CompileCase>& p) { return std::string(p.param.name); });

// n Z, a comma after each but the last.
std::string commaSeparated(int n) {
    std::string picture = "Z";
    for (int i = 1; i < n; ++i) picture += ",Z";
    return picture;
}

// Pictures GnuCOBOL rejects, entered and only shown, and pictures longer than a line (one that
// repeat counts shorten, one they do not): the screen dialect shows a field it cannot take as
// text, with a note naming it, so the program still compiles. The classic program of this
// form does not, and its warnings say why.
TEST(CobolCompileScreenDialect, PicturesGnuCobolRejectsStillCompile) {
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const test_support::ScratchDir scratch("korvante-cobc-");
    const fs::path& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    const CompileCase c{
        "RejectedPictures",
        tests::Form()
            .row(1, " Key 999999")
            .row(2, " Date 99-99  Ver 9.9.9  Qty 9Z  Amt 9--.9  Rate Z.Z9  Due 99-99")
            .row(3, " Total " + commaSeparated(31) + "9.99-")
            .row(4, " Wide 9" + std::string(60, ',') + "9.99-")
            .row(5, " Odd " + std::string(35, '9') + "Z"),
        custDefaults,
        "CUST-",
        {},
        {true, true, true, true, true, true, false}};
    const auto compile = [&](Dialect dialect) { return compileCase(dir, c, dialect); };
    const tests::CompiledForm screen = compile(Dialect::Screen);
    ASSERT_EQ(screen.failures, std::vector<std::string>{});
    EXPECT_TRUE(screen.compiled) << screen.log;
    EXPECT_EQ(screen.log, "") << "cobc warned";
    std::vector<std::string> notes;
    for (const CompileWarning& w : screen.warnings) {
        EXPECT_FALSE(w.rejected()) << w.text;
        notes.push_back(w.text);
    }
    const std::vector<std::string> expected = {
        "Line 4 col 7: 99-99 is shown as text X(05) (\"-\" only at the end)",
        "Line 4 col 18: 9.9.9 is shown as text X(05) (one \".\" at most)",
        "Line 4 col 29: 9Z is shown as text X(02) (no Z after a 9)",
        "Line 4 col 37: 9--.9 is shown as text X(05) (\"-\" only at the end)",
        "Line 4 col 49: Z.Z9 is shown as text X(04) (no 9 after a Z behind \".\")",
        "Line 4 col 59: 99-99 is shown as text X(05) (\"-\" only at the end)",
        "Line 5 col 8: Z,Z,Z,Z,Z,Z,... is shown as text X(66) (too long for the screen)",
        "Line 7 col 6: 999999999999... is shown as text X(36) (no Z after a 9)",
    };
    EXPECT_EQ(notes, expected);

    const tests::CompiledForm classic = compile(Dialect::Classic);
    EXPECT_FALSE(classic.compiled);
    // Each picture but the long ones; the long ones, taken, get the classic entry's note.
    std::size_t rejected = 0;
    for (const CompileWarning& w : classic.warnings) {
        if (w.rejected())
            ++rejected;
        else
            EXPECT_EQ(w.problem, CompileProblem::ClassicEntry) << w.text;
    }
    EXPECT_EQ(rejected, 7u);
}

// With every warning of cobc on (-Wall), the sample program of each dialect (the example form
// with its default names) draws only the two warnings that the record layout's LABEL RECORDS
// and VALUE OF clauses draw; the skeletons add none.
TEST(CobolCompileAllWarnings, OnlyTheTwoOfTheRecordLayout) {
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    for (const Dialect dialect : {Dialect::Classic, Dialect::Screen}) {
        SCOPED_TRACE(dialect == Dialect::Classic ? "classic" : "screen");
        const test_support::ScratchDir scratch("korvante-cobc-");
        const fs::path& dir = scratch.path();
        ASSERT_FALSE(dir.empty());
        const tests::CompiledForm out = compileCase(
            dir, CompileCase{"Example", tests::exampleForm(), custDefaults, "CUST-", {}, {}},
            dialect);
        ASSERT_EQ(out.failures, std::vector<std::string>{});
        ASSERT_TRUE(out.compiled) << out.log;
        ASSERT_EQ(test_support::compileProgram(dir, test_support::Warnings::Allowed, "-Wall"), "");
        std::vector<std::string> warnings;
        std::istringstream lines(test_support::readFile(dir / "cobc.log"));
        for (std::string line; std::getline(lines, line);)
            if (line.find("warning: ") != std::string::npos)
                warnings.push_back(line.substr(line.find("warning: ")));
        EXPECT_EQ(warnings, (std::vector<std::string>{
                                "warning: LABEL RECORDS is obsolete in GnuCOBOL [-Wobsolete]",
                                "warning: VALUE OF is obsolete in GnuCOBOL [-Wobsolete]"}));
    }
}

} // namespace
} // namespace korvante
