// The screen dialect from the painted form to running programs: korvante --dialect screen
// generates the example form, the program compiled from FORMIN3S takes numbers as typed and
// its keys with nothing set in its environment, and it shares its data file with the classic
// program of the same form.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/cobol_programs.h"
#include "e2e/e2e_steps.h"
#include "e2e/styled_cells.h"
#include "support/expected_texts.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

// From the painter with the example form: Esc, no print, format, default names; the summary
// waits with its last line on screen line `lastLine`; Enter, and Esc at the menu.
void generateWithDefaultNames(TmuxSession& t, int lastLine, std::string_view last) {
    ASSERT_NO_FATAL_FAILURE(generateWithDefaults(t));
    ASSERT_TRUE(t.waitFor(lastLine, 1, last)) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    quit(t);
}

// Types the key and expects the stored record, the cursor on the name.
void expectStored(TmuxSession& p, const std::string& key, const std::string& name,
                  const std::string& sales) {
    p.sendText(key);
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) {
        return s[0] == at(1, " Customer No              " + key) &&
               s[1] == at(1, " Customer Name            " + name) &&
               s[2] == at(1, " Sales                    " + sales);
    })) << p.screenDump();
    ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
}

// One run of a compiled program in dir: started, checked on its first screen to have no
// settings in its environment, driven by steps, ended normally.
template <typename Steps>
void runProgram(const fs::path& dir, const std::string& name, Steps steps) {
    SCOPED_TRACE(name);
    TmuxSession p(compiledProgram(dir, name));
    ASSERT_TRUE(p.started()) << p.startError();
    ASSERT_TRUE(p.waitFor(22, 1, "Enter=Next")) << p.screenDump();
    const pid_t pid = p.programPid();
    ASSERT_TRUE(fs::exists("/proc/" + std::to_string(pid) + "/environ"));
    EXPECT_EQ(cobolSettingsOf(pid), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(steps(p));
    ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
}

TEST(ScreenDialectRoundTrip, NumbersAsTypedKeysWithoutSettingsOneDataFileForBothDialects) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession t({.command = std::string(KORVANTE_BINARY) + " --dialect screen", .env = {}});
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeletons(t);
    ASSERT_NO_FATAL_FAILURE(reachMenuFirstStart(t));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(
        generateWithDefaultNames(t, 14, "    FORMOUT9 ---  Complete Program (skeleton FORMIN3S)"));
    EXPECT_NE(t.readFile("FORMOUT5").find("FORM-SCREEN"), std::string::npos);
    ProcessResult cobc = compileProgram(t.dir(), "SCREEN9");
    ASSERT_EQ(cobc.status, 0) << cobc.out << cobc.err;

    {
        // The same form generated again in the classic dialect.
        TmuxSession c(runIn(t.dir()));
        ASSERT_TRUE(c.started()) << c.startError();
        ASSERT_NO_FATAL_FAILURE(reachMenu(c));
        ASSERT_NO_FATAL_FAILURE(openForm(c, "CUST", "CUST   03 LINES"));
        ASSERT_NO_FATAL_FAILURE(generateWithDefaultNames(c, 13, test_support::summaryLines[9]));
    }
    cobc = compileProgram(t.dir(), "CLASSIC9");
    ASSERT_EQ(cobc.status, 0) << cobc.out << cobc.err;

    runProgram(t.dir(), "SCREEN9", [](TmuxSession& p) {
        // A new customer; the sales typed as written and ended with Enter: the record is
        // written. The input fields are underlined and in
        // reverse video.
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 0, Dialect::Screen));
        EXPECT_NE(p.captureStyled().at(0).find("\x1b[4;7m      "), std::string::npos);
        ASSERT_NO_FATAL_FAILURE(typeKeyAndName(p));
        p.sendText("12.5-");
        p.sendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1, Dialect::Screen));
        p.sendKeys("Escape");
    });
    runProgram(t.dir(), "SCREEN9", [](TmuxSession& p) {
        // Shown again as the field edits it; a new name ended with F10 is rewritten at once.
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1, Dialect::Screen));
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "000123", "ACME TOOLS", "  12.50-"));
        p.sendText("ACME WORKS");
        p.sendKeys("F10");
    });
    runProgram(t.dir(), "CLASSIC9", [](TmuxSession& p) {
        // The classic program reads the record the screen program wrote, and adds one.
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "000123", "ACME WORKS", "  12.50-"));
        p.sendKeys("Escape");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        p.sendText("000456");
        ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
        p.sendText("CLASSIC CO");
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitForCursor(3, 27)) << p.screenDump();
        p.sendText("0034");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 2));
        p.sendKeys("Escape");
    });
    runProgram(t.dir(), "SCREEN9", [](TmuxSession& p) {
        // The screen program reads the classic program's record; Esc leaves it as it is.
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 2, Dialect::Screen));
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "000456", "CLASSIC CO", "  34.00"));
        p.sendKeys("Escape");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 2, Dialect::Screen));
        // F7 on the last field deletes; the key is new again, and Esc twice leaves.
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "000123", "ACME WORKS", "  12.50-"));
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitForCursor(3, 27)) << p.screenDump();
        p.sendKeys("F7");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1, Dialect::Screen));
        p.sendText("000123");
        ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
        EXPECT_EQ(p.capture()[1], at(1, " Customer Name")) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_TRUE(p.waitForCursor(1, 27)) << p.screenDump();
        p.sendKeys("Escape");
    });
}

// The generated screen shows where to type on each common terminal type: its input fields in
// reverse video and underlined. GnuCOBOL draws the screen in colour where the terminal has
// colours, and the Linux console cannot underline in colour, so there only the reverse video
// shows; vt100 has no colours and shows both.
TEST(ScreenDialectTerminals, InputFieldsStandOutOnEveryCommonTerminalType) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const test_support::ScratchDir dirScratch("korv-screen-terms-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    test_support::writeFile(dir / "cust.txt", " Customer No              999999\n"
                                              " Customer Name            XXXXXXXXXX\n");
    const std::string korvante = KORVANTE_BINARY;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", "--name", "CUST", "cust.txt"},
          std::vector<std::string>{"generate", "CUST", "--dialect", "screen"}}) {
        std::vector<std::string> argv = {korvante, "-C", dir.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r = runProcess(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const ProcessResult cobc = compileProgram(dir);
    ASSERT_EQ(cobc.status, 0) << cobc.out << cobc.err;

    for (const char* term : commonTerminalTypes) {
        SCOPED_TRACE(term);
        SessionOptions options = compiledProgram(dir);
        options.env = {std::string("TERM=") + term};
        TmuxSession p(options);
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_TRUE(p.waitFor(22, 1, "Enter=Next")) << p.screenDump();
        ASSERT_TRUE(p.waitForCursor(1, 27)) << p.screenDump();
        const auto styles = cellStyles(p.captureStyled());
        const std::string text = styles.at(0).at(1);
        // The key (columns 27 to 32) and the empty name field (27 to 36) alike.
        for (const auto& [line, length] : {std::pair{0, 6}, std::pair{1, 10}}) {
            for (int i = 0; i < length; ++i) {
                const std::string& field = styles.at(line).at(26 + i);
                EXPECT_NE(field.find("reverse"), std::string::npos)
                    << "line " << line + 1 << " column " << 27 + i << ": " << field;
                EXPECT_NE(field, text);
            }
        }
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
}

} // namespace
} // namespace korvante::e2e
