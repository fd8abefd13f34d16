/*
 * Checks what the editor shows and holds on opening: for a name not on file, for stored forms of
 * different lengths and for a library that cannot be read. The screen at key 0 is the one before a
 * key has acted. The runs end without saving, so the library keeps what the test put there.
 */
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "form/form_view.h"

namespace korvante::test {
namespace {

// The menu's title keeps the first 61 columns and the status takes the other 19, which makes a
// full line of 80.
std::string statusLine(std::string_view tail) {
    return padded(menuTitle, 61) + padded(tail, 19);
}

TEST_F(EditorTest, OpensNewFormEmpty) {
    MemoryBackend keys;
    keys.fkey(1).fkey(8);
    EXPECT_EQ(run(keys), EditorExit::BackedOut);

    const Screen& s = keys.atKey(0);
    EXPECT_EQ(s.line(1), statusLine("CUST   -- NEW"));
    EXPECT_EQ(s.line(2), std::string(editor_text::ruler));
    for (int n = 3; n <= 22; ++n) EXPECT_EQ(s.line(n), lineAt("")) << n;
    EXPECT_EQ(s.line(23), std::string(editor_text::leftHelp));
    EXPECT_EQ(s.line(24), lineAt(""));
    expectCursor(s, 3, 1);
    EXPECT_FALSE(state.found);
    EXPECT_EQ(state.lineCount, 3); // row 3 was taken into use by the first entry
    EXPECT_FALSE(stored().has_value());
}

TEST_F(EditorTest, OpensStoredFormWithItsLineCount) {
    struct Case {
        FormRecord form;
        std::string_view status;
        int lastDrawn;
    };
    const Case cases[] = {
        {formWith("CUST", {{3, "FIRST"}, {7, "MIDDLE"}, {10, "LAST"}}), "CUST   08 LINES", 10},
        {formWith("CUST", {{1, "TOP"}, {23, "TWENTY-THIRD"}}), "CUST   00 LINES", 3},
        {numberedForm("CUST", 22), "CUST   20 LINES", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        forget("CUST");
        store(c.form);
        MemoryBackend keys;
        // F10 takes the entry off row 3, so key 1 can see that row in the form colour too.
        keys.fkey(10).fkey(1).fkey(8);
        ASSERT_EQ(run(keys), EditorExit::BackedOut);

        const Screen& s = keys.atKey(0);
        EXPECT_EQ(s.line(1), statusLine(c.status));
        EXPECT_EQ(s.line(2), std::string(editor_text::ruler));
        for (int n = 3; n <= 22; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(s.line(n),
                      n <= c.lastDrawn ? c.form.line(n).str().substr(0, 80) : lineAt(""));
            // Row 3 holds the entry field; every other drawn row is in the form colour.
            if (n > 3) {
                EXPECT_EQ(s.hasAttribute(n, 1, 80, attr::brown), n <= c.lastDrawn);
            }
        }
        EXPECT_EQ(s.line(23), std::string(editor_text::leftHelp));
        expectCursor(s, 3, 1);
        EXPECT_TRUE(keys.atKey(1).hasAttribute(3, 1, 80, attr::brown));
        EXPECT_TRUE(state.found);
        // Both copies hold all 23 stored lines, 1, 2 and 23 included.
        EXPECT_EQ(state.screenCopy, c.form.lines);
        EXPECT_EQ(state.current, c.form);
    }
}

TEST_F(EditorTest, LibraryThatCannotBeReadIsShownAndNothingOpens) {
    store(formWith("CUST", {{3, "STORED"}}));
    forms.close();
    MemoryBackend keys;
    // The x does not dismiss the failure message; the Enter after it does, so both keys are read.
    keys.type("x").enter();
    EXPECT_EQ(run(keys), EditorExit::BackedOut);
    EXPECT_EQ(keys.keysRead(), 2u);
    const Screen& s = keys.atKey(0);
    EXPECT_FALSE(forms.lastFailure().ok());
    EXPECT_EQ(s.line(24), padded(forms.lastFailure().text(), 80));
    expectCursor(s, 24, 80);
    ASSERT_TRUE(forms.open().isOk());
    EXPECT_EQ(stored()->line(3), rowOf("STORED"));
}

} // namespace
} // namespace korvante::test
