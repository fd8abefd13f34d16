#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

const std::string_view rows[] = {" Customer No   999999", " Name          XXXXXXXXXX",
                                 " Balance       ZZZZ.ZZ-"};

TEST(EditorE2E, PaintedLinesAreStoredAndShownAgain) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenuFirstStart(t);
    openForm(t, "CUST", "CUST   -- NEW");
    EXPECT_EQ(t.line(2), at(1, "....+....1....+....2....+....3....+....4....+....5....+....6....+"
                               "....7....+....8"));
    EXPECT_EQ(t.line(23), at(1, "F9 Up    F10 Down    F1 Quit    Esc Exit    F5 Insert    "
                                "F6 Delete    F3/F4 Pick"));
    for (int i = 0; i < 3; ++i) {
        t.sendText(rows[i]);
        t.sendKeys("Enter");
        ASSERT_TRUE(t.waitForCursor(4 + i, 1)) << t.screenDump();
    }
    saveAndLeave(t);

    openForm(t, "CUST", "CUST   03 LINES");
    auto s = t.capture();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s[static_cast<std::size_t>(2 + i)], at(1, rows[i]));
    EXPECT_EQ(s[5], std::string(80, ' '));
    // The rows below the entry field are in the form colour: brown (yellow, not bold). The
    // capture names a colour only where it changes, so row 5 goes on in the colour of row 4.
    auto styled = t.captureStyled();
    EXPECT_EQ(styled.at(3).rfind("\x1b[33m\x1b[40m" + std::string(rows[1]), 0), 0u) << styled.at(3);
    EXPECT_EQ(styled.at(4).rfind(std::string(rows[2]), 0), 0u) << styled.at(4);
    EXPECT_EQ(styled.at(3).find("\x1b[1m"), std::string::npos) << styled.at(3);
    // F1 then F8: back to the menu without saving.
    t.sendKeys("F1");
    ASSERT_TRUE(t.waitFor(23, 5, "Hit F8 to backout & Cancel")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 40)) << t.screenDump();
    t.sendKeys("F8");
    expectMenuPrompt(t);
    quit(t);
}

TEST(EditorE2E, DeletingAFormAsksUntilYOrN) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenuFirstStart(t);
    paintNewForm(t, {"GONE", {" To be deleted"}});
    saveAndLeave(t);

    t.sendKeys("F5");
    ASSERT_TRUE(t.waitFor(14, 5, "Enter name of screen to delete")) << t.screenDump();
    t.sendText("GONE");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(1, 62, "GONE   01 LINES")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 42)) << t.screenDump();
    EXPECT_EQ(t.line(3), at(1, " To be deleted"));
    EXPECT_EQ(t.line(23), at(1, " Is it Ok to Delete this form? (Y/N)"));
    // An answer that is neither Y nor N asks again with an empty field.
    t.sendText("x");
    ASSERT_TRUE(t.waitFor(23, 42, "X")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 42, " ")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 42)) << t.screenDump();
    t.sendText("y");
    t.sendKeys("Enter");
    expectMenuPrompt(t);

    // Gone from the library: it opens as a new form, and deleting it again changes nothing.
    openForm(t, "GONE", "GONE   -- NEW");
    backOut(t);
    t.sendKeys("F5");
    ASSERT_TRUE(t.waitFor(14, 5, "Enter name of screen to delete")) << t.screenDump();
    t.sendText("GONE");
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);
}

} // namespace
} // namespace korvante::e2e
