/*
 * Answers the print question through scripted keys and compares the screen and the bytes that
 * reach the printer, which here is just a path. A test queues its keys, runs the dialog and then
 * looks at the screen as it stood at a given key. Jobs are appended, so each check on the output
 * needs a known start: no LPT1.PRN, or one the test has removed or written itself.
 */
#include "fields/print_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/form_rows.h"
#include "support/temp_dir.h"
#include "terminal/memory_backend.h"

namespace korvante {
namespace {

using test_support::readFile;
using test_support::Rows;
using test_support::rowsWith;
using test_support::writeFile;

// Screen lines are compared at their full width of 80, so leftovers to the right of the text also
// fail.
std::string line80(const std::string& text) {
    std::string out = text;
    out.resize(80, ' ');
    return out;
}

class PrintDialogTest : public test_support::TempDirTest {
protected:
    void print(const std::string& path = "LPT1.PRN") { printDialog(terminal, rows, 5, path); }
    MemoryBackend keys;
    // Built on keys, which must stay declared above it because members are constructed in
    // declaration order.
    Terminal terminal{keys};
    Rows rows = rowsWith({{3, "ABC"}, {5, "  X"}});
    // The job opens with a form feed. Row 4 has no text and becomes an empty line, row 5 keeps its
    // leading spaces, and the last line ends in a carriage return without a line feed.
    const std::string job = "\f\r\nABC\r\n\r\n  X\r";
};

TEST_F(PrintDialogTest, EnterKeepsNAndPrintsNothing) {
    terminal.show(Pos{24, 1}, "old text below the question");
    keys.enter();
    print();
    EXPECT_EQ(keys.atKey(0).line(23), line80("    Print Form? (Y/N)    N"));
    EXPECT_EQ(keys.atKey(0).line(24), line80(""));
    EXPECT_EQ(keys.atKey(0).cursorLine, 23);
    EXPECT_EQ(keys.atKey(0).cursorCol, 26);
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
}

// The answer decides, not the key that ends it: Esc and F9 after Y print just as Enter does.
TEST_F(PrintDialogTest, AnswersThatPrint) {
    struct Case {
        const char* what;
        void (*script)(MemoryBackend&);
    };
    const std::vector<Case> cases = {
        {"Y", [](MemoryBackend& k) { k.line("Y"); }},
        {"lower case y", [](MemoryBackend& k) { k.line("y"); }},
        {"Y ended by Esc", [](MemoryBackend& k) { k.type("Y").esc(); }},
        {"Y ended by F9", [](MemoryBackend& k) { k.type("Y").fkey(9); }},
        {"another answer asks again", [](MemoryBackend& k) { k.line("X").line("Y"); }},
    };
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal t{script};
        c.script(script);
        // Without this the second case would find two jobs in the file.
        std::filesystem::remove("LPT1.PRN");
        printDialog(t, rows, 5, "LPT1.PRN");
        EXPECT_TRUE(script.scriptDone()) << c.what;
        EXPECT_EQ(readFile("LPT1.PRN"), job) << c.what;
    }
}

TEST_F(PrintDialogTest, EachJobIsAppended) {
    writeFile("LPT1.PRN", "earlier job");
    keys.line("Y").line("Y");
    print();
    print();
    EXPECT_EQ(readFile("LPT1.PRN"), "earlier job" + job + job);
}

// The directory fails when opened, while /dev/full opens and fails only when data is written out,
// so both stages are covered where that device exists.
TEST_F(PrintDialogTest, PrinterThatCannotBeWrittenIsReportedOnLine24) {
    std::filesystem::create_directory("PRINTER");
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {{"PRINTER", "    Not printed: PRINTER: Is a directory"}};
    if (std::filesystem::exists("/dev/full"))
        cases.push_back({"/dev/full", "    Not printed: /dev/full: No space left on device"});
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal t{script};
        // Y and its Enter are keys 0 and 1, so key 2 is read at the repeated question.
        script.line("Y").enter();
        printDialog(t, rows, 5, c.path);
        EXPECT_TRUE(script.scriptDone()) << c.path;
        // The question is asked again with the reason below it; Enter then goes on.
        EXPECT_EQ(script.atKey(2).line(23), line80("    Print Form? (Y/N)    N")) << c.path;
        EXPECT_EQ(script.atKey(2).line(24), line80(c.message)) << c.path;
    }
    EXPECT_TRUE(std::filesystem::is_empty("PRINTER"));
}

} // namespace
} // namespace korvante
