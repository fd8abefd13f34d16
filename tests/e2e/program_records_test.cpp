// The generated programs of both dialects with the sample skeletons: the count counts every
// record, whatever its key; a blank key is refused on the key field; a record the user did
// not end is not stored when the terminal goes away.
#include <string>
#include <vector>

#include "e2e/form_programs.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

class ProgramRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without tmux or
        // GnuCOBOL reports these tests as skipped, not failed.
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }
    test_support::ScratchDir scratch_{"korv-records-"};
    fs::path dir_;
};

// Waits for the program's first screen: the help line with the count, the cursor on the key.
void expectStart(TmuxSession& p, int records, int keyColumn) {
    // Only the first 66 columns of the help line, which hold the count, are compared. The cursor
    // is checked after it, so that keys are sent only when the program waits on the key field.
    ASSERT_TRUE(p.waitFor(22, 1, helpLine(records).substr(0, 66))) << p.screenDump();
    ASSERT_TRUE(p.waitForCursor(1, keyColumn)) << p.screenDump();
}

// Each case stores two records with keys that a count starting above zero or above a space could
// pass over, then checks the count both while the program runs and after a new start.
TEST_F(ProgramRecords, TheCountTakesKeysAtOrBelowZeroAndKeysThatBeginWithASpace) {
    struct Case {
        const char* name;
        Dialect dialect;
        std::vector<std::string> rows;
        std::vector<std::string> keys; // each typed and ended with Enter, then the quantity
    };
    const std::vector<Case> cases = {
        {"key 0, classic", Dialect::Classic, {" Key 999999", " Qty 99"}, {"0", "5"}},
        {"key 0, screen", Dialect::Screen, {" Key 999999", " Qty 99"}, {"0", "5"}},
        {"text key with a space first, classic",
         Dialect::Classic,
         {" Key XXXXX", " Qty 99"},
         {" AB", "CD"}},
        {"text key with a space first, screen",
         Dialect::Screen,
         {" Key XXXXX", " Qty 99"},
         {" AB", "CD"}},
        {"packed key, negative and zero, screen",
         Dialect::Screen,
         {" Key ZZ9.99-", " Qty 99"},
         {"0", "-1.5"}},
        {"binary key, negative, screen", Dialect::Screen, {" Key ZZ9-", " Qty 99"}, {"-7", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names its directory: the first case gets "0", the second "1". Each
        // program thus starts without the records of another.
        const fs::path dir = dir_ / std::to_string(&c - cases.data());
        fs::create_directories(dir);
        // An empty string from buildFormProgram means success. Comparing with "" makes a failure
        // print the text it returned.
        ASSERT_EQ(buildFormProgram(dir, "ITEM", c.rows, c.dialect), "");
        const fs::path program = dir / std::string(dialectName(c.dialect));
        {
            // The inner block ends this session before the program is started again below, so the
            // second run can only count what is in the data file.
            TmuxSession p(compiledProgram(program));
            ASSERT_TRUE(p.started()) << p.startError();
            int stored = 0;
            for (const std::string& key : c.keys) {
                // The label " Key " takes five columns, so the field begins in column 6. The count
                // checked here goes 0, 1 and, after the loop, 2: every record must raise it at
                // once.
                ASSERT_NO_FATAL_FAILURE(expectStart(p, stored, 6));
                p.sendText(key);
                p.sendKeys("Enter");
                // The cursor on the second row shows that the key was taken. Only then is the
                // quantity typed, or its digit could land in the key field.
                ASSERT_TRUE(p.waitForCursor(2, 6)) << p.screenDump();
                p.sendText("1");
                p.sendKeys("Enter");
                ++stored;
            }
            ASSERT_NO_FATAL_FAILURE(expectStart(p, stored, 6));
            p.sendKeys("Escape");
            ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
        }
        TmuxSession p(compiledProgram(program));
        ASSERT_TRUE(p.started()) << p.startError();
        // A new run has to find the same number from the file alone, here 2 in every case.
        ASSERT_NO_FATAL_FAILURE(expectStart(p, static_cast<int>(c.keys.size()), 6));
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
}

TEST_F(ProgramRecords, ABlankKeyIsRefusedOnTheKeyField) {
    for (Dialect dialect : {Dialect::Classic, Dialect::Screen}) {
        SCOPED_TRACE(dialectName(dialect));
        const fs::path dir = dir_ / std::string(dialectName(dialect));
        fs::create_directories(dir);
        ASSERT_EQ(buildFormProgram(dir, "ITEM", {" Code     XXXXX", " Qty      99"}, dialect), "");
        TmuxSession p(compiledProgram(dir / std::string(dialectName(dialect))));
        ASSERT_TRUE(p.started()) << p.startError();
        // Both labels are padded to ten columns, so the fields begin in column 11.
        ASSERT_NO_FATAL_FAILURE(expectStart(p, 0, 11));
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitFor(24, 1, "The key is blank: type a key")) << p.screenDump();
        ASSERT_TRUE(p.waitForCursor(1, 11)) << p.screenDump();
        // Typed spaces count as blank just like an untouched field. They move the cursor to column
        // 14, and its return to 11 shows that Enter was handled and the key refused again.
        p.sendText("   ");
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitForCursor(1, 11)) << p.screenDump();
        EXPECT_EQ(p.line(24), at(1, "The key is blank: type a key"));
        // A key taken clears the message; the record is new.
        p.sendText("AB");
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitForCursor(2, 11)) << p.screenDump();
        // All 80 columns must be empty, so that no rest of the message stays behind.
        EXPECT_EQ(p.line(24), std::string(80, ' ')) << p.screenDump();
        // Escape on the quantity only goes back to the key. It takes a second one, on the key
        // field, to end the program.
        p.sendKeys("Escape");
        ASSERT_TRUE(p.waitForCursor(1, 11)) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
}

TEST_F(ProgramRecords, ClosingTheTerminalWhileTypingStoresNothing) {
    for (Dialect dialect : {Dialect::Classic, Dialect::Screen}) {
        SCOPED_TRACE(dialectName(dialect));
        const fs::path dir = dir_ / std::string(dialectName(dialect));
        fs::create_directories(dir);
        ASSERT_EQ(buildFormProgram(
                      dir, "CUST",
                      {std::begin(test_support::exampleRows), std::end(test_support::exampleRows)},
                      dialect),
                  "");
        const fs::path program = dir / std::string(dialectName(dialect));
        {
            // The key and the name typed, the sales not yet: the window is closed.
            TmuxSession p(compiledProgram(program));
            ASSERT_TRUE(p.started()) << p.startError();
            ASSERT_NO_FATAL_FAILURE(expectStart(p, 0, 27));
            p.sendText("000123");
            // Six digits fill the key field, and the cursor moves on without Enter. The shorter
            // name below does need one.
            ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
            p.sendText("HALF TYPED");
            p.sendKeys("Enter");
            ASSERT_TRUE(p.waitForCursor(3, 27)) << p.screenDump();
            p.sendText("12");
            // Two digits move the cursor from 27 to 29. This proves that the program has read
            // them, so the terminal closes in the middle of the last field.
            ASSERT_TRUE(p.waitForCursor(3, 29)) << p.screenDump();
            // The process id is taken while the session still has its terminal, since it is needed
            // to watch the program after that is gone.
            const pid_t pid = p.programPid();
            closeTerminal(p);
            // The program ends by itself (within 20 s: a loaded machine can take seconds to
            // deliver the hang-up and reap the program).
            for (int i = 0; i < 1000 && ::kill(pid, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Signal 0 sends nothing and only asks whether the process exists. A nonzero result
            // therefore means it has ended.
            EXPECT_NE(::kill(pid, 0), 0) << "the program still runs after its terminal closed";
        }
        TmuxSession p(compiledProgram(program));
        ASSERT_TRUE(p.started()) << p.startError();
        // The count is still 0, and below the same key is typed again to show that no part of the
        // record was kept.
        ASSERT_NO_FATAL_FAILURE(expectStart(p, 0, 27));
        p.sendText("000123");
        ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
        // The row holds its label and nothing else. Had the record been stored, HALF TYPED would
        // stand in the field.
        EXPECT_EQ(p.line(2), at(1, " Customer Name")) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_TRUE(p.waitForCursor(1, 27)) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
}

} // namespace
} // namespace korvante::e2e
