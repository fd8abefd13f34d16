/*
 * Drives the painter in a tmux session from painting the example form, through the questions about
 * its generation, to the summary and the files written. A shared helper leaves each test at the
 * choice between default and own names; the tests then part ways there, and another helper checks
 * the summary screen and returns to the menu. Screen positions count from 1, while the captured
 * rows are indexed from 0. Every answer is sent only after its question has appeared, because keys
 * sent earlier could land in the previous one.
 */
#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"
#include "support/cobc.h"
#include "support/expected_texts.h"

namespace korvante::e2e {
namespace {

using test_support::summaryLines;

// The new form CUST with the three example lines, left with Esc; then the print question
// (declined) and the format question (Y).
void paintAndFormat(TmuxSession& t) {
    // A fatal assertion returns only from the function it stands in, so the wrapper is what stops
    // this helper when a step inside a called one fails.
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(saveToPrintQuestion(t));
    ASSERT_TRUE(t.waitForCursor(23, 26)) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 30)) << t.screenDump();
    // A bare Enter takes the answer already offered, which declines at the print question but
    // accepts here.
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Use Default field names or Enter your own? (D/E)"))
        << t.screenDump();
    // Callers start from this question: a bare Enter chooses own names, while default names need a
    // typed D.
    ASSERT_TRUE(t.waitForCursor(23, 56)) << t.screenDump();
}

// The note of the sales on line 3, the ten summary lines from line 4, the pause on line 14
// after the prompt of the try key (the program was built); Enter returns to the menu.
void expectSummaryThenMenu(TmuxSession& t) {
    // Waiting for the last of the ten lines (4 + 9 = 13) before capturing keeps the check from
    // reading a half-drawn summary.
    ASSERT_TRUE(t.waitFor(13, 1, summaryLines[9])) << t.screenDump();
    const int promptEnd = static_cast<int>(test_support::summaryTryPrompt.size());
    // The cursor rests one column past the prompt, which starts in column 1.
    ASSERT_TRUE(t.waitForCursor(14, promptEnd + 1)) << t.screenDump();
    auto s = t.capture();
    EXPECT_EQ(s[1], std::string(80, ' ')) << t.screenDump();
    EXPECT_EQ(s[2], at(1, test_support::exampleSalesNote));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s[static_cast<std::size_t>(3 + i)], at(1, summaryLines[i]));
    EXPECT_EQ(s[13], at(1, test_support::summaryTryPrompt));
    for (std::size_t line = 14; line < 25; ++line) EXPECT_EQ(s[line], std::string(80, ' '));
    t.sendKeys("Enter");
    expectMenuPrompt(t);
}

TEST(GenerationE2E, DefaultNamesFromPaintingToTheSummary) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    reachMenuFirstStart(t);
    paintAndFormat(t);
    t.sendText("D");
    t.sendKeys("Enter");
    expectSummaryThenMenu(t);

    EXPECT_EQ(readFile(t.dir() / "FORMOUT"), test_support::goldenText("FORMOUT.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(t.dir() / "FORMOUT9.COB"));
    quit(t);
}

TEST(GenerationE2E, OwnNamesWithFileParameters) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    t.writeFile("FORMIN3", test_support::fileDirectivesSkeleton);
    reachMenuFirstStart(t);
    paintAndFormat(t);
    t.sendKeys("Enter"); // E: own names

    // Each answer typed over the value the question shows.
    struct Question {
        int column;
        const char* prompt;
        const char* shown;
        const char* typed;
    };
    // An empty typed text keeps the value shown. Typing overwrites without clearing the rest, so
    // "CM-  " needs its two blanks to wipe the "T-" of "CUST-".
    const Question questions[] = {
        {22, "Enter File Name", "CUST", ""},
        {40, "Enter Record Name Preface (ie. E-)", "CUST-", "CM-  "},
        {49, "Enter Copylib Module Name or Spaces if None", "", ""},
        {48, "Enter number of Fields to include in Key", "1", ""},
        {37, "Enter Source Program Name", "CUST", "CUSTUPD.CBL"},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.prompt);
        ASSERT_TRUE(t.waitFor(23, 5, q.prompt)) << t.screenDump();
        ASSERT_TRUE(t.waitForCursor(23, q.column)) << t.screenDump();
        // The expected row is built with the shown value at its column, then the prompt is laid
        // over index 4, which is column 5. Replacing as many characters as the prompt has keeps
        // the value in place.
        EXPECT_EQ(t.capture()[22],
                  at(q.column, q.shown).replace(4, std::string_view(q.prompt).size(), q.prompt));
        t.sendText(q.typed);
        t.sendKeys("Enter");
    }

    // Each field asked with its default name, marked on the form.
    const std::pair<const char*, const char*> fields[] = {
        {"N01-01", "CUST-NO"}, {"C02-01", "CUST-NAME"}, {"N03-01", "SALES "}};
    // "SALES " ends in a blank to cover the sixth character of N03-01; without it the name would
    // read SALES1.
    for (const auto& [shown, typed] : fields) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(t.waitFor(23, 37, shown)) << t.screenDump();
        ASSERT_TRUE(t.waitForCursor(23, 37)) << t.screenDump();
        // Columns 1 to 36 hold the prompt and 37 to 54 the default name (36 + 18 = 54). The CM- in
        // the prompt shows that the preface entered earlier is in use.
        EXPECT_EQ(TmuxSession::cells(t.capture()[22], 1, 54),
                  at(2, "Enter file name for field CM-").substr(0, 36) +
                      at(1, shown).substr(0, 18));
        t.sendText(typed);
        t.sendKeys("Enter");
    }
    expectSummaryThenMenu(t);

    // The modules of the same form with the names entered; FORMOUT6 does not depend on them.
    const std::pair<const char*, const char*> modules[] = {
        {"FORMOUT", "FORMOUT_named.txt"},   {"FORMOUT1", "FORMOUT1_named.txt"},
        {"FORMOUT2", "FORMOUT2_named.txt"}, {"FORMOUT3", "FORMOUT3_named.txt"},
        {"FORMOUT4", "FORMOUT4_named.txt"}, {"FORMOUT6", "FORMOUT6.txt"},
        {"FORMOUT7", "FORMOUT7.txt"},       {"FORMOUT8", "FORMOUT8.txt"}};
    for (const auto& [name, file] : modules)
        EXPECT_EQ(readFile(t.dir() / name), test_support::goldenText(file)) << name;
    EXPECT_EQ(readFile(t.dir() / "FORMOUT9.COB"),
              test_support::goldenText("program_worked_example.txt"));
    quit(t);
}

// The file name changed at the second field (F9 at its name, F9 at the preface question):
// the fields are asked again from the first, and the program built names one file.
TEST(GenerationE2E, FileNameChangedAtAFieldGivesAProgramThatCompiles) {
    KORVANTE_REQUIRE_TMUX();
    // The compiler is looked for before any session starts, so a machine without it skips the test
    // instead of failing at the end.
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    ASSERT_NO_FATAL_FAILURE(reachMenuFirstStart(t));
    ASSERT_NO_FATAL_FAILURE(paintAndFormat(t));
    t.sendKeys("Enter"); // E: own names
    const std::pair<const char*, const char*> answers[] = {
        {"Enter File Name", "P1  "},
        {"Enter Record Name Preface (ie. E-)", ""},
        {"Enter Copylib Module Name or Spaces if None", ""},
        {"Enter number of Fields to include in Key", ""},
        {"Enter Source Program Name", ""},
    };
    // "P1  " blanks out the "ST" of the "CUST" offered; the empty answers accept what is shown.
    for (const auto& [prompt, typed] : answers) {
        ASSERT_TRUE(t.waitFor(23, 5, prompt)) << t.screenDump();
        t.sendText(typed);
        t.sendKeys("Enter");
    }
    ASSERT_TRUE(t.waitFor(23, 37, "N01-01")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 37, "C02-01")) << t.screenDump();
    // F9 goes from a field straight to the preface question, and a second F9 to the file name. On
    // the way forward only the preface is asked again before the fields.
    t.sendKeys("F9");
    ASSERT_TRUE(t.waitFor(23, 5, "Enter Record Name Preface (ie. E-)")) << t.screenDump();
    t.sendKeys("F9");
    ASSERT_TRUE(t.waitFor(23, 5, "Enter File Name")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 22)) << t.screenDump();
    t.sendText("P1FILE");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Enter Record Name Preface (ie. E-)")) << t.screenDump();
    t.sendKeys("Enter");
    // N01-01 comes up again although it was already accepted under the old file name.
    for (const char* shown : {"N01-01", "C02-01", "N03-01"}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(t.waitFor(23, 37, shown)) << t.screenDump();
        ASSERT_TRUE(t.waitForCursor(23, 37)) << t.screenDump();
        t.sendKeys("Enter");
    }
    ASSERT_NO_FATAL_FAILURE(expectSummaryThenMenu(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));

    // The compiler runs inside the session's directory, whose path is quoted for the shell.
    const ProcessResult cobc = runProcess(
        {"sh", "-c", "cd " + detail::shellQuote(t.dir().string()) + " && cobc -x FORMOUT9.COB"});
    EXPECT_EQ(cobc.status, 0) << cobc.out << cobc.err;
    // The FD must carry the later name; an entry still reading P1 would not match this text.
    EXPECT_NE(readFile(t.dir() / "FORMOUT8").find("FD P1FILE"), std::string::npos);
}

// No skeleton is put in place here. The run ends with status 1 at opening it, after FORMOUT8 is
// written but before any FORMOUT9.COB exists.
TEST(GenerationE2E, MissingSkeletonEndsTheRun) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenuFirstStart(t);
    paintAndFormat(t);
    t.sendText("D");
    t.sendKeys("Enter");
    EXPECT_EQ(t.waitForExit(), 1) << t.screenDump();
    EXPECT_TRUE(t.waitForText("ERROR ON OPEN FORMIN2")) << t.screenDump();
    EXPECT_TRUE(std::filesystem::is_regular_file(t.dir() / "FORMOUT8"));
    EXPECT_FALSE(std::filesystem::exists(t.dir() / "FORMOUT9.COB"));
}

} // namespace
} // namespace korvante::e2e
