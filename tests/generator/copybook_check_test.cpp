// The copybook a copylib form's program copies: read, looked for where cobc looks, and checked
// against the names the program uses; each verdict proven with cobc.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cobc_program.h"
#include "generation_fixture.h"
#include "generator/copybook_check.h"
#include "generator/copybook_reader.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// Cuts the text at each newline and drops the newline itself. A closing newline adds no empty last
// line, but a blank line inside the text stays as an empty string, so an index plus one is still
// the line number in the copybook. Empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(CopybookReader, ReadsEntriesWithTheirClausesAndGroups) {
    // The input gathers forms that could mislead a reader. The quoted literal holds a period, a
    // PIC and a level number, yet must stay part of one entry; PIC also appears as PICTURE IS,
    // USAGE comes both bare and spelled out, and one item has neither a name nor FILLER. The name
    // cm-rec is lower case here and expected in capitals.
    const CopybookText t = readCopybook(
        linesOf("*> the customer record\n"
                "       FD  CUSTF LABEL RECORD IS STANDARD\n"
                "           VALUE OF FILE-ID IS 'CUST.DAT'.\n"
                "       01  cm-rec.\n"
                "           05  CM-KEY.\n"
                "               07  CM-NO       PIC 9(06).   *> the key\n"
                "           05  FILLER          PIC X(02) VALUE \"PIC X. 01 NOT-A-NAME.\".\n"
                "           05  CM-AMT          PIC S9(4)V99 COMP-3 OCCURS 12 TIMES.\n"
                "           05  CM-FLAG PICTURE IS X.\n"
                "               88  CM-ACTIVE   VALUE 'Y'.\n"
                "           05  PIC X(3).\n"
                "           05  CM-RATE USAGE IS BINARY PIC S9(4).\n"
                "           05  CM-LINES OCCURS 1 TO 9 TIMES DEPENDING ON CM-NO.\n"
                "               10  CM-LINE     PIC X(20).\n"
                "       01  CM-OTHER PIC X(80).\n"));
    ASSERT_EQ(t.files.size(), 1u);
    EXPECT_EQ(t.files[0].name, "CUSTF");
    EXPECT_EQ(t.files[0].line, 2);
    struct Expected {
        int level;
        const char* name;
        const char* picture;
        const char* usage;
        // 0 stands for no OCCURS. With a range, the upper bound is expected, so 1 TO 9 TIMES gives
        // 9.
        int occurs;
        // Index of the enclosing item in the same table, or -1 for a level 01. CM-LINE has 9
        // because CM-LINES is the tenth row, and the 88 hangs under CM-FLAG at index 5. Inserting
        // a row shifts the indexes of what follows.
        int parent;
    };
    const Expected expected[] = {
        {1, "CM-REC", "", "", 0, -1},
        {5, "CM-KEY", "", "", 0, 0},
        {7, "CM-NO", "9(06)", "", 0, 1},
        {5, "", "X(02)", "", 0, 0},
        {5, "CM-AMT", "S9(4)V99", "COMP-3", 12, 0},
        {5, "CM-FLAG", "X", "", 0, 0},
        {88, "CM-ACTIVE", "", "", 0, 5},
        {5, "", "X(3)", "", 0, 0},
        {5, "CM-RATE", "S9(4)", "BINARY", 0, 0},
        {5, "CM-LINES", "", "", 9, 0},
        {10, "CM-LINE", "X(20)", "", 0, 9},
        {1, "CM-OTHER", "X(80)", "", 0, -1},
    };
    // This has to end the test on a mismatch, since the loop uses one index for both tables.
    ASSERT_EQ(t.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
        const DataEntry& e = t.entries[i];
        const Expected& x = expected[i];
        SCOPED_TRACE("entry " + std::to_string(i) + " on line " + std::to_string(e.line));
        EXPECT_EQ(e.level, x.level);
        EXPECT_EQ(e.name, x.name);
        EXPECT_EQ(e.picture, x.picture);
        EXPECT_EQ(e.usage, x.usage);
        EXPECT_EQ(e.occurs, x.occurs);
        EXPECT_EQ(e.parent, x.parent);
        // An FD holds for the records after it until another one comes, so CM-OTHER, the second
        // 01, belongs to CUSTF as well.
        EXPECT_EQ(e.file, "CUSTF");
    }
    // CM-LINE has no OCCURS of its own; the depth of 1 comes from its parent CM-LINES. The record
    // is found by the same climb, from entry 10 to 9 to 0.
    EXPECT_EQ(t.occursDepth(t.entries[10]), 1);
    EXPECT_EQ(t.recordOf(t.entries[10]).name, "CM-REC");
    EXPECT_TRUE(t.fixedFormat.empty());
    // As lines count from 1, 0 is free to mean that no line hides text.
    EXPECT_EQ(t.hiddenTextLine, 0);
}

TEST(CopybookReader, ReportsFixedFormatAndTextItCannotSee) {
    const CopybookText t = readCopybook(linesOf("      * a comment of fixed format\n"
                                                "000100 01  CM-REC.\n"
                                                "           05  CM-NO PIC 9.\n"
                                                "       COPY OTHERS.\n"));
    ASSERT_EQ(t.fixedFormat.size(), 2u);
    EXPECT_EQ(t.fixedFormat[0].line, 1);
    EXPECT_EQ(t.fixedFormat[1].what, "a sequence number");
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0].name, "CM-REC");
    EXPECT_EQ(t.hiddenTextLine, 4);
}

TEST(CopybookPlaces, InCobcsOrderWithTheNameInCapitals) {
    CopybookPlaces places;
    places.programDirectory = "out";
    places.cobCopyDir = "/copy";
    places.cobcpy = "/a::/b";
    // The empty part between the two colons of cobcpy yields no directory. The last directory is
    // not set by this test; it comes with a fresh CopybookPlaces.
    EXPECT_EQ(copybookDirectories(places),
              (std::vector<std::string>{"out", "/copy", "/a", "/b", "/usr/share/gnucobol/copy"}));

    const test_support::ScratchDir dirScratch("korvante-copybook-");
    const std::filesystem::path& dir = dirScratch.path();
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "lib");
    test_support::writeFile(dir / "lib" / "CUSTREC.CPY", "       01  CM-REC PIC X.\n");
    GenerationParameters p;
    p.copylibName.assign("custrec");
    places.programDirectory = (dir / "prog").string();
    places.cobCopyDir.clear();
    // The first directory is never created, so the search has to pass over it and go on to lib.
    places.cobcpy = (dir / "none").string() + ":" + (dir / "lib").string();
    // Without this a copybook installed on the machine could take part in the search and change
    // the result.
    places.installed.clear();
    Copybook found = findCopybook(p, places);
    EXPECT_EQ(found.state, Copybook::State::Read);
    EXPECT_EQ(found.path, (dir / "lib" / "CUSTREC.CPY").string());
    // The directory the program is compiled in comes first.
    test_support::writeFile(dir / "prog" / "CUSTREC.CPY", "       01  CM-REC PIC X.\n");
    EXPECT_EQ(findCopybook(p, places).path, (dir / "prog" / "CUSTREC.CPY").string());
    // cobc looks for the name in capitals only.
    p.copylibName.assign("OTHER");
    test_support::writeFile(dir / "prog" / "other.cpy", "       01  CM-REC PIC X.\n");
    EXPECT_EQ(findCopybook(p, places).state, Copybook::State::Missing);
}

// The example form with the copylib CUSTREC: record CM-REC, key CM-KEY on the first field.
GenerationParameters copylibParameters(const std::string& fdIncluded) {
    // The two derive calls must stay behind the assignments of the preface and the program name,
    // so that they work on filled values. The argument is the form's "Y" or "N": whether the
    // copybook brings the FD along, or FORMOUT8 writes it.
    GenerationParameters p;
    p.dataFileName.assign("CUST");
    p.keyFieldCount.assign("1");
    p.workingPreface.assign("CM-");
    deriveTrimmedPreface(p);
    p.sourceProgramName.assign("CUSTUPD");
    deriveProgramName(p);
    p.copylibName.assign("CUSTREC");
    p.fdInCopylib.assign(fdIncluded);
    p.recordName.assign("CM-REC");
    p.keyName.assign("CM-KEY");
    return p;
}

const std::string fileEntry = "       FD  CUST.\n";
const std::string record = "       01  CM-REC.\n"
                           "           05  CM-KEY.\n"
                           "               07  CM-CUST-NO        PIC 9(06).\n"
                           "           05  CM-CUST-NAME          PIC X(45).\n"
                           "           05  CM-SALES              PIC S9(04)V9(02) COMP-3.\n";

// Changes the first match only and returns the text as it was when there is none. A case whose
// search text no longer fits the record therefore runs on the unchanged copybook.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct CopybookCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* fdIncluded;
    std::string copybook; // "": none is written
    std::string warning;  // a part of the one warning; "": none
};

// GoogleTest finds this through the namespace of the parameter type; without it, failures would
// show the raw bytes of the struct.
void PrintTo(const CopybookCase& c, std::ostream* os) {
    *os << c.name;
}

class CopybookCompile : public ::testing::TestWithParam<CopybookCase> {};

// Each copybook gets a warning exactly when cobc rejects the program that copies it.
TEST_P(CopybookCompile, WarnsExactlyWhenCobcRejects) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    // The directories these variables name could hold a CUSTREC.CPY of their own, and then a
    // verdict would not rest on the case alone. A variable set to an empty value also skips the
    // test.
    if (std::getenv("COB_COPY_DIR") || std::getenv("COBCPY"))
        GTEST_SKIP() << "COB_COPY_DIR or COBCPY set: cobc would look further";
    const CopybookCase& c = GetParam();
    const test_support::ScratchDir dirScratch("korvante-copybook-");
    const std::filesystem::path& dir = dirScratch.path();
    if (!c.copybook.empty()) test_support::writeFile(dir / "CUSTREC.CPY", c.copybook);
    tests::StubSource source;
    // Given to the form's fields in scan order; with the preface they become CM-CUST-NO,
    // CM-CUST-NAME and CM-SALES, the names the copybook is checked for.
    source.names = {"CUST-NO", "CUST-NAME", "SALES"};
    source.preface = "CM-";
    source.copylibNamed = true;
    const tests::CompiledForm out =
        tests::compileForm(dir, tests::exampleForm(), copylibParameters(c.fdIncluded), source);
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    // Both directions are checked. Without an expected warning, none may appear and cobc must
    // accept the program; with one, exactly one must appear and cobc must refuse. A check that is
    // too strict fails as surely as one that is too lax.
    if (c.warning.empty()) {
        for (const CompileWarning& w : out.warnings) ADD_FAILURE() << w.text;
        EXPECT_TRUE(out.compiled) << out.log;
    } else {
        ASSERT_EQ(out.warnings.size(), 1u);
        EXPECT_NE(out.warnings[0].text.find(c.warning), std::string::npos) << out.warnings[0].text;
        EXPECT_FALSE(out.compiled) << "cobc took it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copybooks, CopybookCompile,
    ::testing::Values(
        CopybookCase{"Missing", "Y", "",
                     "Copylib CUSTREC.CPY: not found where cobc looks, so the program cannot"},
        CopybookCase{"Matching", "Y", fileEntry + record, ""},
        CopybookCase{"MatchingRecordOnly", "N", record, ""},
        CopybookCase{"LowerCaseNames", "Y",
                     "       fd  cust.\n" + replaced(record, "CM-SALES", "cm-sales"), ""},
        CopybookCase{"FieldMissing", "Y",
                     fileEntry + replaced(record, "CM-CUST-NAME", "CM-CUST-NAM"),
                     "Line 4 col 27: CM-CUST-NAME is not declared in CUSTREC.CPY"},
        CopybookCase{"KeyMissing", "Y", fileEntry + replaced(record, "CM-KEY", "CM-KEYS"),
                     "Key name \"CM-KEY\" is not declared in CUSTREC.CPY"},
        CopybookCase{"RecordMissing", "Y", fileEntry + replaced(record, "CM-REC", "CM-RECORD"),
                     "Record name \"CM-REC\" is not declared in CUSTREC.CPY"},
        CopybookCase{"FdExpectedButAbsent", "Y", record,
                     "CUSTREC.CPY has no FD, yet FD in copylib is \"Y\": FD CUST is missing"},
        CopybookCase{"FdOfAnotherFile", "Y", "       FD  CUSTX.\n" + record,
                     "CUSTREC.CPY has FD CUSTX, not FD CUST of the data file"},
        CopybookCase{"FdTwice", "N", fileEntry + record, "FORMOUT8 writes the FD"},
        CopybookCase{"RecordAGroupItem", "Y",
                     fileEntry + "       01  CM-ALL.\n" +
                         replaced(record, "01  CM-REC", "03  CM-REC"),
                     "level 03 in CUSTREC.CPY, where a record is level 01"},
        CopybookCase{"ConditionName", "Y",
                     fileEntry + replaced(record, "CM-SALES  ", "CM-S      ") +
                         "               88  CM-SALES VALUE 1.\n",
                     "CM-SALES is a condition name (88) in CUSTREC.CPY"},
        CopybookCase{"OccursWithoutSubscript", "Y",
                     fileEntry + replaced(record, "PIC X(45).", "PIC X(45) OCCURS 2."),
                     "CM-CUST-NAME takes 1 subscript in CUSTREC.CPY (OCCURS)"},
        CopybookCase{"DeclaredTwice", "Y",
                     fileEntry + record + "       01  CM-OTHER.\n           05  CM-SALES PIC X.\n",
                     "CM-SALES is declared 2 times in CUSTREC.CPY"},
        CopybookCase{"KeyInAnotherRecord", "Y",
                     fileEntry + replaced(record, "05  CM-KEY.", "05  CM-KEYS.") +
                         "       01  CM-ALT.\n           05  CM-KEY PIC X(06).\n",
                     ""},
        CopybookCase{"SkeletonName", "Y", fileEntry + record + "           05  BACK-TAB PIC 99.\n",
                     "BACK-TAB is also a name of the skeleton"},
        CopybookCase{"FixedFormatComment", "Y",
                     fileEntry + "      * the customer record\n" + record,
                     "CUSTREC.CPY line 2: a comment line of fixed format"}),
    [](const ::testing::TestParamInfo<CopybookCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
} // namespace korvante
