// Keys as a terminal really sends them: escape sequences the program does not know, pasted
// text longer than its field, and a terminal type that does not match the terminal.

#include <string>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// Alt+key, an unknown function key, mouse reports and bracketed-paste markers in the middle
// of a painter row: none of them leaves the painter or types anything; the pasted text is typed.
TEST(Keys, UnknownSequencesInThePainterAreIgnored) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(openForm(t, "KEYS", "KEYS   -- NEW"));
    t.sendText("AB");
    t.sendKeys("M-a");
    t.sendText("\x1b[99~");
    t.sendText("\x1b[<0;12;5M\x1b[<0;12;5m"); // SGR mouse press and release
    t.sendText("\x1b[M !!");                  // X10 mouse report
    t.sendText("\x1b[200~CD\x1b[201~");       // bracketed paste
    t.sendKeys("F12");
    t.sendText("E");
    ASSERT_TRUE(t.waitFor(3, 1, "ABCDE ")) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(3, 6)) << t.screenDump();
    EXPECT_EQ(TmuxSession::cells(t.line(1), 62, 13), "KEYS   -- NEW");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    expectStoredForms(t.dir(), {{"KEYS", {"ABCDE"}}});
}

// A name typed too long keeps its first characters, and so does a pasted row.
TEST(Keys, TextPastTheEndOfAFieldIsRefused) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(openForm(t, "CUSTOMER", "CUSTOM -- NEW"));
    std::string pasted;
    for (int i = 0; i < 10; ++i) pasted += "0123456789";
    t.sendText(pasted); // 100 characters into a row of 80
    ASSERT_TRUE(t.waitFor(3, 1, pasted.substr(0, 80))) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(3, 80)) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    expectStoredForms(t.dir(), {{"CUSTOM", {pasted.substr(0, 80)}}});
}

// The terminal (tmux) sends its own sequences; a terminal type that describes other ones
// still gives F1, Home and the arrows.
TEST(Keys, AMismatchedTerminalTypeStillGivesTheFunctionKeys) {
    KORVANTE_REQUIRE_TMUX();
    for (const char* term : {"linux", "vt100", "rxvt"}) {
        SCOPED_TRACE(term);
        TmuxSession t({.command = KORVANTE_BINARY, .env = {std::string("TERM=") + term}});
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_NO_FATAL_FAILURE(reachMenu(t));
        ASSERT_NO_FATAL_FAILURE(openForm(t, "TERM", "TERM   -- NEW"));
        t.sendText("ABC");
        t.sendKeys("Home");
        t.sendText("x");
        t.sendKeys("Right Left Delete");
        ASSERT_TRUE(t.waitFor(3, 1, "xC ")) << t.screenDump();
        t.sendKeys("F1");
        ASSERT_TRUE(t.waitForCursor(23, 40)) << t.screenDump();
        t.sendKeys("F8");
        ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
        ASSERT_NO_FATAL_FAILURE(quit(t));
    }
}

} // namespace
} // namespace korvante::e2e
