// Files that would hold the program in their open (a pipe that no program writes or reads)
// are refused at once with a line naming them, and a signal ends the run wherever it comes.

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

void makeFifo(const TmuxSession& t, const std::string& name) {
    ASSERT_EQ(::mkfifo((t.dir() / name).c_str(), 0600), 0);
}

// From the menu prompt: F4, a module name and the file name.
void startImport(TmuxSession& t, const std::string& file) {
    t.sendKeys("F4");
    ASSERT_TRUE(t.waitForCursor(16, 28)) << t.screenDump();
    t.sendText("IMP");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(17, 38)) << t.screenDump();
    t.sendText(file);
    t.sendKeys("Enter");
}

// From the menu prompt: a new form of one field, saved; the print question answered.
void paintAndSave(TmuxSession& t, const char* print) {
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, {"CUST", {" Customer No   999999"}}));
    ASSERT_NO_FATAL_FAILURE(saveToPrintQuestion(t));
    t.sendText(print);
    t.sendKeys("Enter");
}

// After the print question: format with default names.
void generate(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendText("Y");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForText("Use Default field names")) << t.screenDump();
    t.sendText("D");
    t.sendKeys("Enter");
}

TEST(BlockingFiles, PipeAsImportFileIsRefusedAtOnce) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(makeFifo(t, "pipe"));
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(startImport(t, "pipe"));
    ASSERT_TRUE(t.waitFor(20, 5, "ERROR ON OPEN OF FILE pipe")) << t.screenDump();
    EXPECT_EQ(TmuxSession::cells(t.line(20), 55, 5), " = 37");
    EXPECT_TRUE(t.waitForCursor(16, 28)) << t.screenDump(); // the module name is asked again
    t.sendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    EXPECT_TRUE(fs::is_fifo(t.dir() / "pipe"));
}

TEST(BlockingFiles, PipeAsSkeletonIsReportedAndTheRunGoesOn) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(makeFifo(t, "FORMIN3"));
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(paintAndSave(t, "N"));
    ASSERT_NO_FATAL_FAILURE(generate(t));
    ASSERT_TRUE(t.waitForText("Cannot read FORMIN3: not a readable file")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    EXPECT_FALSE(fs::exists(t.dir() / "FORMOUT9.COB"));
    EXPECT_FALSE(t.readFile("FORMOUT7").empty()) << "the modules are written";
}

// A pipe named like the printer or a module would wait for a reader when opened for writing.
TEST(BlockingFiles, PipesAsPrinterAndModuleAreReported) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    ASSERT_NO_FATAL_FAILURE(makeFifo(t, "LPT1.PRN"));
    ASSERT_NO_FATAL_FAILURE(makeFifo(t, "FORMOUT3"));
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(paintAndSave(t, "Y"));
    ASSERT_TRUE(t.waitFor(24, 5, "Not printed: LPT1.PRN: is a pipe, not a file")) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(23, 26)) << t.screenDump(); // the question is asked again
    t.sendText("N");
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(generate(t));
    ASSERT_TRUE(t.waitForText("FORMOUT3: cannot create: is a pipe, not a file")) << t.screenDump();
    EXPECT_TRUE(t.waitForText("FORMOUT9.COB not built: the modules above are incomplete"))
        << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    EXPECT_TRUE(fs::is_fifo(t.dir() / "LPT1.PRN"));
    EXPECT_TRUE(fs::is_fifo(t.dir() / "FORMOUT3"));
}

// The signal comes once the key that opens the pipe has been taken, where the program used to
// wait in the open beyond the reach of signals (it would never show the refusal that is waited
// for): the run ends at once and the terminal is restored.
TEST(BlockingFiles, SignalWhereThePipeWouldHaveHeldTheProgramEndsTheRun) {
    KORVANTE_REQUIRE_TMUX();
    enum class Where {
        Import,
        Skeleton,
        Printer
    };
    for (auto [where, sig] : {std::pair{Where::Import, SIGTERM},
                              {Where::Import, SIGHUP},
                              {Where::Skeleton, SIGTERM},
                              {Where::Printer, SIGHUP}}) {
        SCOPED_TRACE(static_cast<int>(where) * 100 + sig);
        TmuxSession t;
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_NO_FATAL_FAILURE(reachMenu(t));
        switch (where) {
        case Where::Import:
            ASSERT_NO_FATAL_FAILURE(makeFifo(t, "pipe"));
            ASSERT_NO_FATAL_FAILURE(startImport(t, "pipe"));
            ASSERT_TRUE(t.waitForText("ERROR ON OPEN OF FILE pipe")) << t.screenDump();
            break;
        case Where::Skeleton:
            ASSERT_NO_FATAL_FAILURE(makeFifo(t, "FORMIN3"));
            ASSERT_NO_FATAL_FAILURE(paintAndSave(t, "N"));
            ASSERT_NO_FATAL_FAILURE(generate(t));
            ASSERT_TRUE(t.waitForText("Cannot read FORMIN3: not a readable file"))
                << t.screenDump();
            break;
        case Where::Printer:
            ASSERT_NO_FATAL_FAILURE(makeFifo(t, "LPT1.PRN"));
            ASSERT_NO_FATAL_FAILURE(paintAndSave(t, "Y"));
            ASSERT_TRUE(t.waitForText("Not printed: LPT1.PRN: is a pipe")) << t.screenDump();
            break;
        }
        ASSERT_TRUE(t.signalProgram(sig));
        EXPECT_EQ(t.waitForExit(), 128 + sig) << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
}

} // namespace
} // namespace korvante::e2e
