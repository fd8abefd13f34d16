#include "fields/leave_questions.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "fields_fixture.h"
#include "form/form_view.h"
#include "library/fault_vfs.h"
#include "support/cobc.h"
#include "support/example_form.h"
#include "support/lock_wait.h"
#include "support/other_connection.h"

namespace korvante::tests {
namespace {

using test_support::Fault;
using test_support::FaultVfs;
using test_support::summaryLines;

const std::string printLine = screenLine({{5, "Print Form? (Y/N)"}, {26, "N"}});
const std::string formatLine = screenLine({{5, "Format Screen? (Y/N)"}, {30, "Y"}});
const std::string namingLine =
    screenLine({{5, "Use Default field names or Enter your own? (D/E)"}, {56, "E"}});

class LeaveQuestionsTest : public FieldsTest {
protected:
    void SetUp() override {
        FieldsTest::SetUp();
        state.current.name = FormName("CUST");
        for (int i = 0; i < 3; ++i) {
            state.row(3 + i).assign(test_support::exampleRows[i]);
            state.current.line(3 + i).assign(test_support::exampleRows[i]);
        }
        state.lineCount = 5;
        // The editor leaves its rows on screen and line 23 onward cleared.
        showLeftView(terminal, state);
        terminal.clearFrom({23, 1});
    }
    void copySkeleton() { std::filesystem::copy_file(test_support::skeletonPath(), "FORMIN3"); }
    Outcome run(Dialect dialect = Dialect::Classic) {
        Outcome out{Next::EndRun, "not returned", 99};
        EXPECT_NO_THROW(out = runLeaveQuestions(terminal, state, dialect));
        EXPECT_TRUE(keys.scriptDone());
        return out;
    }
    // Whether the summary offers to try the program (FORMOUT9.COB was built).
    enum class Offer {
        None,
        Try
    };
    // The ten summary lines from line first on, then the pause line: blank, or the try prompt;
    // the rest blank.
    void expectSummaryFrom(int first, Offer offer) {
        for (int line = first; line <= 25; ++line) {
            int i = line - first;
            std::string expected =
                i >= 0 && i < 10 ? padded(summaryLines[i], 80) : std::string(80, ' ');
            if (i == 10 && offer == Offer::Try)
                expected = padded(test_support::summaryTryPrompt, 80);
            EXPECT_EQ(screen().line(line), expected) << "line " << line;
        }
    }

    PaintedForm state;
};

TEST_F(LeaveQuestionsTest, GoingBackAndDecliningLeavesNoRecords) {
    keys.enter().enter().fkey(9).fkey(9).enter().line("X").line("N");
    Outcome out = run();
    EXPECT_EQ(out.next, Next::MainMenu);

    const std::string expected[] = {printLine,  formatLine, namingLine, formatLine, printLine,
                                    formatLine, formatLine, formatLine, formatLine};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys.atKey(i).line(23).substr(0, 29), expected[i].substr(0, 29));
    }
    EXPECT_EQ(keys.atKey(2).line(23), namingLine);
    EXPECT_EQ(keys.atKey(2).cursorCol, 56);
    EXPECT_EQ(keys.atKey(7).line(23), formatLine); // asked again, preset "Y" again
    EXPECT_EQ(keys.atKey(7).cursorCol, 30);

    EXPECT_TRUE(std::filesystem::exists("FIELDIN.DAT"));
    EXPECT_EQ(storedData("CUST", "0000"), "missing");
    EXPECT_FALSE(std::filesystem::exists("FORMOUT"));
    EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
}

TEST_F(LeaveQuestionsTest, DefaultNamesGenerateAtOnceAndShowTheSummary) {
    copySkeleton();
    keys.enter().enter().line("D").enter();
    Outcome out = run();
    EXPECT_EQ(out.next, Next::MainMenu);

    EXPECT_EQ(storedData("CUST", "0000"), "CUST    K1" + padded("CUST-REC", 18));
    EXPECT_EQ(storedData("CUST", "0001").substr(0, 25), padded("CUST", 17) + "CUST-   ");
    EXPECT_EQ(storedData("CUST", "0002"), std::string(8, ' ') + padded("CUST-KEY", 19) + "N");
    const std::pair<const char*, const char*> fields[] = {
        {"0101", "N01-01"}, {"0201", "C02-01"}, {"0301", "N03-01"}};
    for (const auto& [suffix, name] : fields)
        EXPECT_EQ(storedData("CUST", suffix), "CUST-    " + padded(name, 18) + "Y") << suffix;

    // The summary waits for Enter on the line after it.
    EXPECT_EQ(keys.atKey(4).cursorLine, 14);
    EXPECT_EQ(screen().line(3), padded(test_support::exampleSalesNote, 80));
    expectSummaryFrom(4, Offer::Try);
    EXPECT_EQ(readFile("FORMOUT"), test_support::goldenText("FORMOUT.txt"));
    EXPECT_TRUE(std::filesystem::exists("FORMOUT9.COB"));
}

TEST_F(LeaveQuestionsTest, MissingSkeletonEndsTheRunWithoutSummary) {
    keys.enter().enter().line("D");
    Outcome out = run();
    EXPECT_EQ(out.next, Next::EndRun);
    EXPECT_EQ(out.message, "ERROR ON OPEN FORMIN2");
    EXPECT_EQ(out.exitStatus, 1);
    EXPECT_EQ(screen().line(24), padded("ERROR ON OPEN FORMIN2", 80));
    EXPECT_EQ(screen().text().find("FORMOUT8 ---"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("FORMOUT8"));
    EXPECT_FALSE(std::filesystem::exists("FORMOUT9.COB"));
}

TEST_F(LeaveQuestionsTest, ReportModeNeedsNoSkeleton) {
    state.mode = ScreenMode::Report;
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run().next, Next::MainMenu);
    EXPECT_EQ(screen().line(3), padded(test_support::exampleSalesNote, 80));
    expectSummaryFrom(4, Offer::None);
    EXPECT_FALSE(std::filesystem::exists("FORMOUT9.COB"));
}

TEST_F(LeaveQuestionsTest, ScreenDialectNamesItselfAndItsModules) {
    std::filesystem::copy_file(test_support::screenSkeletonPath(), "FORMIN3S");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run(Dialect::Screen).next, Next::MainMenu);
    const char* expected[] = {
        " ",
        "    Screen dialect: the form through a GnuCOBOL SCREEN SECTION",
        "    FORMOUT  ---  Working Storage of fields shown only",
        "    FORMOUT1 ---  Set up compare tables",
        "    FORMOUT2 ---  Move file data to compare fields",
        "    FORMOUT3 ---  Initialize File names",
        "    FORMOUT4 ---  Clear fields shown only",
        "    FORMOUT5 ---  Screen Section",
        "    FORMOUT6 ---  Display Complete Screen",
        "    FORMOUT7 ---  Accept Screen Fields",
        "    FORMOUT8 ---  File Layout",
        "    FORMOUT9 ---  Complete Program (skeleton FORMIN3S)",
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(screen().line(3 + i), padded(expected[i], 80)) << i;
    EXPECT_EQ(screen().line(15), padded(test_support::summaryTryPrompt, 80));
    EXPECT_EQ(keys.atKey(4).cursorLine, 15);
    EXPECT_NE(readFile("FORMOUT5").find("FORM-SCREEN"), std::string::npos);
    EXPECT_NE(readFile("FORMOUT9.COB").find("SCREEN SECTION."), std::string::npos);
}

// The screen dialect reads FORMIN3S: without it the program is not built and the run goes on;
// a report form gets the classic modules, and a line says so.
TEST_F(LeaveQuestionsTest, ScreenDialectWithoutItsSkeletonAndInReportMode) {
    copySkeleton();
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run(Dialect::Screen).next, Next::MainMenu);
    EXPECT_EQ(screen().line(3), padded("Cannot read FORMIN3S: no such file", 80));
    EXPECT_EQ(screen().line(5), padded("    Screen dialect: the form through a GnuCOBOL SCREEN "
                                       "SECTION",
                                       80));
    EXPECT_FALSE(std::filesystem::exists("FORMOUT9.COB"));

    state.mode = ScreenMode::Report;
    std::filesystem::remove("FORMOUT5");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run(Dialect::Screen).next, Next::MainMenu);
    EXPECT_EQ(screen().line(3), padded(test_support::exampleSalesNote, 80));
    EXPECT_EQ(
        screen().line(4),
        padded("    Report mode: the classic modules; the screen dialect writes screens only", 80));
    expectSummaryFrom(5, Offer::None);
    EXPECT_FALSE(std::filesystem::exists("FORMOUT5"));
    EXPECT_EQ(readFile("FORMOUT"), test_support::goldenText("FORMOUT_example_report.txt"));
}

TEST_F(LeaveQuestionsTest, OwnNamesWithEnterEverywhereStoreDerivedNames) {
    copySkeleton();
    keys.enter().enter().enter();                 // print, format, naming E
    keys.enter().enter().enter().enter().enter(); // questions 1, 2, 3, 6, 8
    keys.enter().enter().enter();                 // the three fields
    keys.enter();                                 // the summary
    EXPECT_EQ(run().next, Next::MainMenu);
    EXPECT_EQ(keys.atKey(3).line(23), screenLine({{5, "Enter File Name"}, {22, "CUST"}}));
    EXPECT_EQ(storedData("CUST", "0000"), "CUST    K1" + padded("CUST-REC", 18));
    EXPECT_EQ(storedData("CUST", "0001").substr(0, 25), padded("CUST", 17) + "CUST-   ");
    EXPECT_EQ(storedData("CUST", "0002"), std::string(8, ' ') + padded("CUST-KEY", 19) + "N");
    EXPECT_EQ(storedData("CUST", "0201"), "CUST-    " + padded("C02-01", 18) + "Y");
}

TEST_F(LeaveQuestionsTest, CopylibAnswersAreStored) {
    copySkeleton();
    keys.enter().enter().enter();
    keys.line("CUSTF").line("CM-      ").line("CUSTCPY").line("Y");
    keys.line(padded("CM-REC", 18)).line("2").line(padded("CM-KEY", 19)).line("CUSTUPD.CBL");
    keys.enter().enter().enter().enter();
    EXPECT_EQ(run().next, Next::MainMenu);
    EXPECT_EQ(storedData("CUST", "0000"), "CUSTF   K2" + padded("CM-REC", 18));
    EXPECT_EQ(storedData("CUST", "0001").substr(0, 25), padded("CUSTUPD.CBL", 17) + "CM-     ");
    EXPECT_EQ(storedData("CUST", "0002"), "CUSTCPY " + padded("CM-KEY", 19) + "Y");
    EXPECT_EQ(storedData("CUST", "0101"), "CM-      " + padded("N01-01", 18) + "Y");
}

TEST_F(LeaveQuestionsTest, BackFromTheParametersKeepsTheRecordsAsLoaded) {
    // Records are created when D or E is chosen; typed values are dropped by going back.
    keys.enter().enter().enter().line("OTHER").fkey(9).fkey(9).fkey(9).line("N");
    EXPECT_EQ(run().next, Next::MainMenu);
    EXPECT_EQ(storedData("CUST", "0000"), "CUST    K1" + padded("CUST-REC", 18));
}

TEST_F(LeaveQuestionsTest, GenerationFailuresAreShownAboveTheSummary) {
    copySkeleton();
    writeFile("FORMOUT9.COB", "a program built earlier\n");
    std::filesystem::create_directory("FORMOUT3"); // the module file cannot be created
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run().next, Next::MainMenu);
    // The module file, and the program that is not built from it.
    EXPECT_NE(screen().line(3).find("FORMOUT3"), std::string::npos) << screen().text();
    EXPECT_EQ(screen().line(4).rfind("FORMOUT9.COB not built", 0), 0u) << screen().text();
    EXPECT_EQ(screen().line(5), padded(test_support::exampleSalesNote, 80));
    expectSummaryFrom(6, Offer::None);
    EXPECT_EQ(readFile("FORMOUT9.COB"), "a program built earlier\n");
}

TEST_F(LeaveQuestionsTest, WhatTheCompilerWillRejectIsShownAboveTheSummary) {
    copySkeleton();
    state.row(6).assign(" Date 99-99");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run().next, Next::MainMenu);
    EXPECT_EQ(screen().line(3),
              padded("Line 6 col 7: 99-99: a \"-\" can only be the last character", 80));
    // Warnings stand before notes.
    EXPECT_EQ(screen().line(4), padded(test_support::exampleSalesNote, 80));
    expectSummaryFrom(5, Offer::Try);
    EXPECT_EQ(keys.atKey(4).cursorLine, 15);
    EXPECT_TRUE(std::filesystem::exists("FORMOUT9.COB"));
}

TEST_F(LeaveQuestionsTest, WarningsBeyondTheScreenAreCounted) {
    copySkeleton();
    for (int line = 3; line <= 22; ++line) state.row(line).assign(" Qty 9Z");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run().next, Next::MainMenu);
    // During the pause: eleven warnings, the count of the others, the list, the cursor on 25.
    const auto& paused = keys.atKey(4);
    for (int line = 3; line <= 13; ++line)
        EXPECT_EQ(paused.line(line),
                  padded("Line " + std::to_string(line) + " col 6: 9Z: a Z cannot follow a 9", 80));
    EXPECT_EQ(paused.line(14), padded("... and 9 more problems the compiler will reject", 80));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(paused.line(15 + i), padded(summaryLines[i], 80));
    EXPECT_EQ(paused.line(25), padded(test_support::summaryTryPrompt, 80));
    EXPECT_EQ(paused.cursorLine, 25);
}

// In the screen dialect a picture GnuCOBOL rejects is shown as text, and the line says so; what
// the compiler rejects in either dialect comes first.
TEST_F(LeaveQuestionsTest, ScreenDialectNotesFieldsShownAsText) {
    std::filesystem::copy_file(test_support::screenSkeletonPath(), "FORMIN3S");
    state.row(6).assign(" Date 99-99");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run(Dialect::Screen).next, Next::MainMenu);
    EXPECT_EQ(screen().line(3),
              padded("Line 6 col 7: 99-99 is shown as text X(05) (\"-\" only at the end)", 80));
    EXPECT_EQ(screen().line(5), padded("    Screen dialect: the form through a GnuCOBOL SCREEN "
                                       "SECTION",
                                       80));

    for (int line = 3; line <= 21; ++line) state.row(line).assign(" Qty 9Z");
    state.row(22).assign(" Amt 9.,");
    keys.enter().enter().line("D").enter();
    EXPECT_EQ(run(Dialect::Screen).next, Next::MainMenu);
    // During the pause of the second generation: the list is two lines longer than the
    // classic one, so ten lines stand above it.
    const auto& paused = keys.atKey(9);
    EXPECT_EQ(paused.line(3),
              padded("Line 22 col 6: 9.,: commas leave its record item no integer digit", 80));
    for (int line = 3; line <= 10; ++line)
        EXPECT_EQ(paused.line(line + 1),
                  padded("Line " + std::to_string(line) +
                             " col 6: 9Z is shown as text X(02) (no Z after a 9)",
                         80));
    EXPECT_EQ(paused.line(12), padded("... and 11 more fields shown as text", 80));
    EXPECT_EQ(paused.line(14), padded("    Screen dialect: the form through a GnuCOBOL SCREEN "
                                      "SECTION",
                                      80));
    EXPECT_EQ(paused.cursorLine, 25);
}

TEST_F(LeaveQuestionsTest, UnusableFieldFileEndsTheRunAndIsLeftAlone) {
    const std::string bytes = "not an indexed file\n";
    writeFile("FIELDIN.DAT", bytes);
    Outcome out = run();
    EXPECT_EQ(out.next, Next::EndRun);
    EXPECT_NE(out.exitStatus, 0);
    EXPECT_NE(out.message.find("FIELDIN.DAT"), std::string::npos) << out.message;
    EXPECT_EQ(readFile("FIELDIN.DAT"), bytes);
}

// The lines of text that name the word, as a whole word.
std::vector<std::string> linesNaming(const std::string& text, const std::string& word) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = " " + text.substr(start, end - start) + " ";
        for (std::size_t at = line.find(word); at != std::string::npos;
             at = line.find(word, at + 1))
            if (std::string(" .'").find(line[at - 1]) != std::string::npos &&
                std::string(" .'").find(line[at + word.size()]) != std::string::npos) {
                out.push_back(line);
                break;
            }
        start = end + 1;
    }
    return out;
}

// The file name changed on the second field (F9 at its name, F9 at the preface): the
// generation starts again from the first field, so every module names the new file.
TEST_F(LeaveQuestionsTest, FileNameChangedDuringTheFieldsRestartsWithIt) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    copySkeleton();
    keys.enter().enter().enter();                // print, format, naming E
    keys.line("P1  ");                           // question 1 over CUST
    keys.enter().enter().enter().enter();        // questions 2, 3, 6, 8
    keys.enter();                                // the first field
    keys.fkey(9).fkey(9).line("P1FILE").enter(); // the second: file name and preface again
    keys.enter().enter().enter();                // the three fields again
    keys.enter();                                // the summary
    EXPECT_EQ(run().next, Next::MainMenu);

    EXPECT_EQ(keys.atKey(15).line(23), screenLine({{5, "Enter File Name"}, {22, "P1"}}));
    // After the restart the first field is asked again, with the prompt anew.
    EXPECT_EQ(keys.atKey(23).line(23), screenLine({{2, "Enter file name for field "},
                                                   {28, "CUST-"},
                                                   {37, "N01-01"},
                                                   {55, "or Screen Input (Y/N/\\)"},
                                                   {79, "Y"}}));
    EXPECT_TRUE(keys.atKey(23).hasAttribute(3, 27, 6, attr::magenta));
    EXPECT_EQ(screen().line(3), padded(test_support::exampleSalesNote, 80));
    expectSummaryFrom(4, Offer::Try);

    EXPECT_EQ(storedData("CUST", "0000").substr(0, 8), "P1FILE  ");
    const std::string program = readFile("FORMOUT9.COB");
    EXPECT_TRUE(linesNaming(program, "P1").empty()) << program;
    EXPECT_EQ(linesNaming(readFile("FORMOUT8"), "P1FILE").size(), 2u) << readFile("FORMOUT8");
    EXPECT_EQ(test_support::compileProgram(std::filesystem::current_path()), "");
}

// The records of CUST as an earlier generation with own names left them (no copylib).
const std::pair<const char*, const char*> usersRecords[] = {
    {"CUST    0000", "CUST    0000CUSTFILEK1CM-REC            "},
    {"CUST    0001", "CUST    0001CUSTUPD.CBL      CM-        "},
    {"CUST    0002", "CUST    0002        CM-KEY             N"},
    {"CUST    0101", "CUST    0101CM-      CUST-NO           Y"},
    {"CUST    0201", "CUST    0201CM-      CUST-NAME         Y"},
    {"CUST    0301", "CUST    0301CM-      SALES             Y"},
};
const std::string damagedLine = "FIELDIN.DAT: the library is damaged (a record of 3 bytes)";
const std::string noModuleLine = "Generation ended: no module written";
const std::string incompleteLine =
    "Generation ended: the modules are incomplete and FORMOUT9.COB is not built";

class FieldFileFaultTest : public LeaveQuestionsTest {
protected:
    void SetUp() override {
        LeaveQuestionsTest::SetUp();
        copySkeleton();
        writeFile("FORMOUT9.COB", "a program built earlier\n");
        FieldStore made;
        ASSERT_TRUE(made.open("FIELDIN.DAT").isOk());
        made.close();
        other = std::make_unique<test_support::OtherConnection>("FIELDIN.DAT");
        ASSERT_TRUE(other->ok());
    }
    // The user's records, the one under damaged cut to 3 bytes; with parametersOnly the three
    // parameter records alone.
    void plantRecords(std::string_view damaged, bool parametersOnly = false) {
        for (const auto& [key, record] : usersRecords)
            if (!parametersOnly || std::string_view(key).substr(8) < "0003") {
                ASSERT_TRUE(other->plant(key, key == damaged ? "xyz" : record));
            }
    }
    void expectRecordsKept(std::string_view damaged) {
        for (const auto& [key, record] : usersRecords)
            EXPECT_EQ(other->data(key), key == damaged ? "xyz" : record) << key;
    }
    // The failure from line 3 in place of the summary, the pause after it; then the menu.
    void expectEndedWith(const Outcome& out, const std::vector<std::string>& lines) {
        EXPECT_EQ(out.next, Next::MainMenu);
        const Screen& s = keys.atKey(keys.keysRead() - 1);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(s.line(3 + static_cast<int>(i)), padded(lines[i], 80)) << s.text();
        EXPECT_EQ(s.cursorLine, 3 + static_cast<int>(lines.size()));
        EXPECT_EQ(s.text().find("FORMOUT9 ---"), std::string::npos) << s.text();
        EXPECT_EQ(readFile("FORMOUT9.COB"), "a program built earlier\n");
    }

    std::unique_ptr<test_support::OtherConnection> other; // another program on FIELDIN.DAT
};

TEST_F(FieldFileFaultTest, ParameterRecordThatCannotBeReadEndsItBeforeAnyModule) {
    for (const char* naming : {"D", "E"}) {
        SCOPED_TRACE(naming);
        plantRecords("CUST    0001");
        keys = ScriptBackend();
        keys.enter().enter().line(naming); // print, format, naming
        keys.enter();                      // the pause after the failure
        expectEndedWith(run(), {damagedLine, noModuleLine});
        EXPECT_FALSE(std::filesystem::exists("FORMOUT"));
        expectRecordsKept("CUST    0001");
    }
}

TEST_F(FieldFileFaultTest, FieldRecordThatCannotBeReadEndsItAtThatField) {
    plantRecords("CUST    0201");
    keys.enter().enter().enter();                 // print, format, naming E
    keys.enter().enter().enter().enter().enter(); // questions 1, 2, 3, 6, 8
    keys.enter();                                 // the first field, as stored
    keys.enter();                                 // the pause after the failure
    expectEndedWith(run(), {damagedLine, incompleteLine});
    // The first field was asked with its stored name; the second never was.
    EXPECT_EQ(keys.atKey(8).line(23).substr(36, 18), padded("CUST-NO", 18));
    expectRecordsKept("CUST    0201");
}

// The store after the parameters waits for the lock as long as the busy timeout.
TEST_F(FieldFileFaultTest, AnswersThatCannotBeStoredEndItBeforeAnyModule) {
    const test_support::ShortLockWait shortWait;
    plantRecords("");
    keys.enter().enter().enter();                  // print, format, naming E
    keys.line("NEWFILE ").enter().enter().enter(); // questions 1, 2, 3, 6
    keys.enter();                                  // question 8, while another program locks
    keys.enter();                                  // the pause after the failure
    keys.when(7, [this] { ASSERT_TRUE(other->holdWriteLock()); });
    expectEndedWith(run(), {"FIELDIN.DAT: the library is busy (another program is using it); "
                            "rewrite not done",
                            noModuleLine});
    ASSERT_TRUE(other->release());
    EXPECT_FALSE(std::filesystem::exists("FORMOUT"));
    expectRecordsKept("");
}

// With default names the field records are stored together after the modules: a commit
// that fails stores none of them and ends the generation before FORMOUT9.COB is built. The
// modules it wrote name the defaults, which the next generation creates again.
TEST_F(FieldFileFaultTest, DefaultNamesThatCannotBeStoredAreNoneOfThemStored) {
    struct Case {
        Fault fault;
        const char* reason;
    };
    for (const Case& c : {Case{Fault::WriteError, "disk I/O error"},
                          Case{Fault::DiskFull, "database or disk is full"},
                          Case{Fault::SyncError, "disk I/O error"}}) {
        SCOPED_TRACE(test_support::faultName(c.fault));
        for (const char* key : {"CUST    0101", "CUST    0201", "CUST    0301"})
            ASSERT_TRUE(other->remove(key));
        plantRecords("", true);
        std::string modules;
        {
            FaultVfs vfs;
            keys = ScriptBackend();
            keys.enter().enter().line("D"); // print, format, naming D
            keys.enter();                   // the pause after the failure
            // The parameter records are on file: the commit makes the first write and sync.
            keys.when(3, [&] { vfs.arm(c.fault, 1); });
            expectEndedWith(run(), {std::string("FIELDIN.DAT: write failed: ") + c.reason,
                                    "Generation ended: no new field record stored and "
                                    "FORMOUT9.COB not built"});
            EXPECT_TRUE(vfs.fired());
            modules = readFile("FORMOUT") + readFile("FORMOUT8");
        }
        for (const auto& [key, record] : usersRecords)
            EXPECT_EQ(other->data(key),
                      std::string_view(key).substr(8) < "0003" ? record : "missing")
                << key;

        keys = ScriptBackend();
        keys.enter().enter().line("D").enter();
        EXPECT_EQ(run().next, Next::MainMenu);
        EXPECT_EQ(readFile("FORMOUT") + readFile("FORMOUT8"), modules);
        EXPECT_EQ(other->data("CUST    0201"), "CUST    0201CM-      C02-01            Y");
        writeFile("FORMOUT9.COB", "a program built earlier\n");
    }
}

// The transaction of a generation with default names takes the lock before the first field:
// while another program holds it, nothing is written.
TEST_F(FieldFileFaultTest, DefaultNamesUnderAnotherProgramsLockWriteNoModule) {
    const test_support::ShortLockWait shortWait;
    plantRecords("", true);
    keys.enter().enter().line("D"); // print, format, naming D
    keys.enter();                   // the pause after the failure
    keys.when(3, [this] { ASSERT_TRUE(other->holdWriteLock()); });
    expectEndedWith(run(), {"FIELDIN.DAT: the library is busy (another program is using it); "
                            "write not done",
                            noModuleLine});
    ASSERT_TRUE(other->release());
    EXPECT_FALSE(std::filesystem::exists("FORMOUT"));
    EXPECT_EQ(other->data("CUST    0101"), "missing");
}

// A generation with default names that stops at a field stores none of the records it made
// before that field.
TEST_F(FieldFileFaultTest, DefaultNamesEndedAtAFieldStoreNoneOfTheNewRecords) {
    plantRecords("", true);
    ASSERT_TRUE(other->plant("CUST    0201", "xyz"));
    keys.enter().enter().line("D"); // print, format, naming D
    keys.enter();                   // the pause after the failure
    expectEndedWith(run(), {damagedLine, incompleteLine});
    EXPECT_EQ(other->data("CUST    0101"), "missing");
    EXPECT_EQ(other->data("CUST    0201"), "xyz");
    EXPECT_EQ(other->data("CUST    0301"), "missing");
    EXPECT_EQ(other->data("CUST    0000"), usersRecords[0].second);
}

// With own names each answer is stored as it is given: a failure at a later field keeps it.
TEST_F(FieldFileFaultTest, EachTypedNameIsStoredAsItIsGiven) {
    plantRecords("");
    FaultVfs vfs;
    keys.enter().enter().enter();                 // print, format, naming E
    keys.enter().enter().enter().enter().enter(); // questions 1, 2, 3, 6, 8
    keys.line("CUSTOMER-NO");                     // the first field's name
    keys.line("CUSTOMER-NAME");                   // the second's, which cannot be stored
    keys.enter();                                 // the pause after the failure
    keys.when(20, [&] { vfs.arm(Fault::WriteError, 1); });
    expectEndedWith(run(), {"FIELDIN.DAT: rewrite failed: disk I/O error", incompleteLine});
    EXPECT_EQ(other->data("CUST    0101"), "CUST    0101CM-      CUSTOMER-NO       Y");
    EXPECT_EQ(other->data("CUST    0201"), "CUST    0201CM-      CUST-NAME         Y");
}

} // namespace
} // namespace korvante::tests
