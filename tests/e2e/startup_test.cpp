/*
 * Checks how the program starts and ends as its caller sees it: exit status, the exact split
 * between standard output and standard error, and the first screens. Cases that need no screen run
 * the binary through runProcess and compare what it printed; the others drive it in a tmux
 * session, where each key is sent after a wait has shown that the expected screen or cursor
 * position is there. Screen lines and columns count from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

// Counts newline characters, so a result of 1 means one finished line; a message without its final
// newline would count 0.
int lineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(Startup, HelpAndVersionGoToStandardOutput) {
    auto help = runProcess({KORVANTE_BINARY, "--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the start alone, so this is a prefix test: the rest of
    // the help may change without breaking it.
    EXPECT_EQ(help.out.rfind("usage: korvante [-C DIR] [--dialect classic|screen]\n", 0), 0u)
        << help.out;
    EXPECT_EQ(help.err, "");
    auto version = runProcess({KORVANTE_BINARY, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "korvante version 1.00\n");
    EXPECT_EQ(version.err, "");
}

TEST(Startup, OtherArgumentsAreRefused) {
    const std::string usage = "usage: korvante [-C DIR] [--dialect classic|screen]\n"
                              "       korvante [-C DIR] [--dialect classic|screen] COMMAND [ARGS]\n"
                              "       korvante help [COMMAND] | -h | --help | -V | --version\n";
    // A bad option or combination is answered with the reason and the usage text, an unknown
    // subcommand with one line pointing to --help. The texts are compared whole, so a change in
    // the usage wording must be made here too.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-x"}, "korvante: unknown option -x\n" + usage},
        {{"--help", "--version"}, "korvante: --help or --version, not both\n" + usage},
        {{"--version", "x"}, "korvante: --version takes no arguments\n" + usage},
        {{"FORMIN.DAT"}, "korvante: no subcommand \"FORMIN.DAT\" (korvante --help lists them)\n"},
        {{""}, "korvante: no subcommand \"\" (korvante --help lists them)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{KORVANTE_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = runProcess(argv);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Startup, StandardInputMustBeATerminal) {
    auto r = runProcess({KORVANTE_BINARY});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
}

TEST(Startup, StandardOutputMustBeATerminal) {
    KORVANTE_REQUIRE_TMUX();
    // The redirections leave standard input on the tmux terminal, so the refusal comes from
    // standard output; the two files are read back after the exit.
    TmuxSession t({.command = std::string(KORVANTE_BINARY) + " > out.txt 2> err.txt", .env = {}});
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_EQ(t.waitForExit(), 2);
    EXPECT_EQ(t.readFile("out.txt"), "");
    EXPECT_EQ(lineCount(t.readFile("err.txt")), 1) << t.readFile("err.txt");
}

TEST(Startup, BannerThenEscAtTheMenuEndsTheRun) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    // Seven blanks and the twelve characters of the version text fill the 19 cells from column 30.
    EXPECT_EQ(TmuxSession::cells(t.line(15), 30, 19), "       Version 1.00");
    ASSERT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();
    EXPECT_TRUE(t.isRunning());
    // The banner's colour: brown (yellow, not bold) on black.
    auto styled = t.captureStyled().at(13);
    EXPECT_NE(styled.find("\x1b[33m\x1b[40mCOBOL code generator"), std::string::npos) << styled;
    EXPECT_EQ(styled.find("\x1b[1m"), std::string::npos) << styled;
    t.sendKeys("Enter");
    // A new directory has no library yet: the program says so and waits for Enter.
    ASSERT_TRUE(t.waitForText("I-O-STATUS = ")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
    t.sendKeys("Escape");
    ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
    EXPECT_TRUE(t.shellWorks()) << t.screenDump();
}

// The banner goes on only with Enter, Esc or a function key: characters typed meanwhile land
// in its one-character field and are dropped, and the menu's name field opens empty. The first
// start's I-O-STATUS = 35 waits for Enter, then the library exists.
TEST(Startup, BannerDropsTypedCharactersAndEndsOnAFunctionKey) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();
    t.sendText("CUST");
    // Each character replaces the one before it, so the T of CUST shows that all four have arrived
    // before F2 is sent.
    ASSERT_TRUE(t.waitFor(21, 78, "T")) << t.screenDump();
    EXPECT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    t.sendKeys("F2");
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    EXPECT_FALSE(std::filesystem::exists(t.dir() / "FORMIN.DAT"));
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
    EXPECT_EQ(TmuxSession::cells(t.line(12), 32, 6), "      ");
    EXPECT_TRUE(std::filesystem::exists(t.dir() / "FORMIN.DAT"));
    t.sendKeys("Escape");
    ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
}

} // namespace
} // namespace korvante::e2e
