/*
 * Walks through the start banner, the menu and the screens behind its keys up to the program's
 * exit, comparing whole screen lines. Returning to the menu is checked with expectMenu, which also
 * shows that the earlier screen has been wiped from the first 21 lines. The first test begins
 * without a library, the second runs the program twice in one session so that the second run finds
 * the library the first one made.
 */
#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"
#include "support/expected_texts.h"

namespace korvante::e2e {
namespace {

using test_support::lineWith;
using test_support::menuTitle;

// The menu on lines 1 to 21 with firstLine as line 1, and the cursor at its prompt.
void expectMenu(TmuxSession& t, std::string_view firstLine) {
    auto expected = test_support::mainMenuLines();
    expected[0] = std::string(firstLine);
    // All 21 lines must match in the same capture, so a half-drawn menu keeps the wait going.
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) {
        for (std::size_t i = 0; i < 21; ++i)
            if (s[i] != expected[i]) return false;
        return true;
    })) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
}

TEST(MenuE2E, FirstStartBannerMessageMenuModesExampleAndExit) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();

    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    auto s = t.capture();
    EXPECT_EQ(s[14], lineWith(30, "       Version 1.00"));
    EXPECT_EQ(s[15], lineWith(30, "       Feb  11,1990"));
    EXPECT_EQ(s[16], lineWith(30, "       KORVANTE"));
    for (int row = 5; row <= 9; ++row)
        EXPECT_NE(s[static_cast<std::size_t>(row - 1)].find("\u2588"), std::string::npos)
            << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();

    t.sendKeys("Enter");
    // Status 35 is COBOL's answer to opening a file that does not exist. FORMIN.DAT is there once
    // the message has been passed.
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenu(t, menuTitle);
    EXPECT_TRUE(std::filesystem::is_regular_file(t.dir() / "FORMIN.DAT"));

    // F6 switches between two modes, and the mode's name is laid over the title line from column
    // 2.
    t.sendKeys("F6");
    expectMenu(t, lineWith(2, "Report Mode", menuTitle));
    t.sendKeys("F6");
    expectMenu(t, lineWith(2, "Screen Mode", menuTitle));

    t.sendKeys("F1");
    ASSERT_TRUE(t.waitFor(3, 28, "** Example of screen syntax **")) << t.screenDump();
    s = t.capture();
    EXPECT_EQ(s[3], std::string(80, ' '));
    EXPECT_EQ(s[4], lineWith(27, "999999", lineWith(2, "Customer No")));
    EXPECT_EQ(s[5], lineWith(27, std::string(45, 'X'), lineWith(2, "Customer Name")));
    EXPECT_EQ(s[6], lineWith(27, "ZZZZ.ZZ-", lineWith(2, "Sales")));
    EXPECT_EQ(s[7], std::string(80, ' '));
    t.sendKeys("Enter");
    expectMenu(t, menuTitle);

    t.sendKeys("Escape");
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_TRUE(t.shellWorks()) << t.screenDump();
}

TEST(MenuE2E, SecondStartOpensTheLibraryWithoutAMessage) {
    KORVANTE_REQUIRE_TMUX();
    std::string bin = KORVANTE_BINARY;
    // The quoting makes both commands one argument of sh -c. With exec the second run takes the
    // shell's place, so the exit status awaited below is its own.
    TmuxSession t(SessionOptions{.command = "sh -c " + detail::shellQuote(bin + "; exec " + bin),
                                 .width = 80,
                                 .height = 25,
                                 .env = {}});
    ASSERT_TRUE(t.started()) << t.startError();

    passBanner(t);
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenu(t, menuTitle);
    // F10 leaves the program too; the second banner can appear only after the first run has ended.
    t.sendKeys("F10");

    passBanner(t);
    expectMenu(t, menuTitle);
    t.sendKeys("Escape");
    EXPECT_EQ(t.waitForExit(), 0);
}

} // namespace
} // namespace korvante::e2e
