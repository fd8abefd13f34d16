/*
 * Plays scripted keys through the editor and checks what they do to the cursor, the screen, the
 * two working copies of the form and the stored form. A test builds a script, lets run() play it,
 * then looks back with atKey(i), the screen as it stood when key i was about to be read, so the
 * effect of key i is seen at i + 1. Each script has to end with keys that leave the editor. Case
 * tables that reuse the name CUST store the form afresh before each run, because a saved run
 * changes it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor/edit_loop.h"
#include "editor_fixture.h"
#include "form/form_view.h"

namespace korvante::test {
namespace {

using Script = std::function<void(MemoryBackend&)>;

// Typing reaches the screen copy at once, but state.current takes it over only on a commit. Each
// case is left in both ways, because Esc would hide the difference by committing everything.
// Moving off with F10 does not lose the text: in the last case F10, F9 and Enter still commit NEW.
TEST_F(EditorTest, OnlyKeysWithoutAFunctionOfTheirOwnCommitTheRow) {
    struct Case {
        const char* name;
        Script afterTyping; // keys after "NEW" is typed over row 3
        std::string_view committedRow3;
    };
    const Case cases[] = {
        {"Enter", [](MemoryBackend& k) { k.enter(); }, "NEW"},
        {"F7", [](MemoryBackend& k) { k.fkey(7); }, "NEW"},
        {"F8", [](MemoryBackend& k) { k.fkey(8); }, "NEW"},
        {"nothing more", [](MemoryBackend&) {}, "OLD"},
        {"F10 down", [](MemoryBackend& k) { k.fkey(10).fkey(9); }, "OLD"},
        {"F9 up", [](MemoryBackend& k) { k.fkey(9); }, "OLD"},
        {"F5 insert", [](MemoryBackend& k) { k.fkey(5).fkey(9); }, "OLD"},
        {"F2 cancel", [](MemoryBackend& k) { k.fkey(2); }, "OLD"},
        {"F3 pick", [](MemoryBackend& k) { k.fkey(3); }, "OLD"},
        {"F1 quit, Esc", [](MemoryBackend& k) { k.fkey(1).esc(); }, "OLD"},
        {"F10 then back and Enter", [](MemoryBackend& k) { k.fkey(10).fkey(9).enter(); }, "NEW"},
    };
    for (const auto& c : cases) {
        for (const bool leave : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (leave ? ", then Esc" : ", then F1 F8"));
            forget("CUST");
            store(formWith("CUST", {{3, "OLD"}, {4, "KEEP"}}));
            MemoryBackend keys;
            keys.type("NEW");
            c.afterTyping(keys);
            if (leave)
                keys.esc();
            else
                keys.fkey(1).fkey(8);
            ASSERT_EQ(run(keys), leave ? EditorExit::Saved : EditorExit::BackedOut);
            EXPECT_TRUE(keys.scriptDone());
            // Leaving with Esc commits every row first and stores what the screen shows.
            EXPECT_EQ(state.current.line(3), rowOf(leave ? "NEW" : c.committedRow3));
            // Backing out leaves the file alone even after a commit: after F7 the working copy
            // holds NEW while the stored row is still OLD.
            EXPECT_EQ(stored()->line(3), rowOf(leave ? "NEW" : "OLD"));
            // The screen copy and the screen keep what was typed either way.
            EXPECT_EQ(state.row(3), rowOf("NEW"));
            EXPECT_EQ(keys.shown().line(3), lineAt("NEW"));
        }
    }
}

// Enter commits a changed row and, if the row held text before, stays on it; otherwise it goes on.
// A second Enter moves because the first left nothing uncommitted. Typing O over the O of OLD
// changes nothing, so it moves at once. In report mode going on from the left view means the tail
// of the same row.
TEST_F(EditorTest, EnterStaysOnAChangedRowThatHeldTextAndMovesOnOtherwise) {
    // The R stands in column 100, outside the left view's 80 columns. The row looks blank there
    // but held text, so Enter has to stay.
    std::string textAt100 = std::string(99, ' ') + "R";
    struct Case {
        const char* name;
        ScreenMode mode;
        FormRecord form;
        int row;
        std::string_view typed;
        int enters;
        int line, col; // cursor after the last Enter
    };
    const Case cases[] = {
        {"changed row with text", ScreenMode::Screen, formWith("CUST", {{3, "OLD"}}), 3, "N", 1, 3,
         1},
        {"second Enter moves on", ScreenMode::Screen, formWith("CUST", {{3, "OLD"}}), 3, "N", 2, 4,
         1},
        {"untouched row", ScreenMode::Screen, formWith("CUST", {{3, "OLD"}}), 3, "", 1, 4, 1},
        {"same text typed again", ScreenMode::Screen, formWith("CUST", {{3, "OLD"}}), 3, "O", 1, 4,
         1},
        {"blank row typed on", ScreenMode::Screen, formWith("CUST", {{4, "X"}}), 3, "NEW", 1, 4, 1},
        {"row 22 stays", ScreenMode::Screen, numberedForm("CUST", 22), 22, "", 1, 22, 1},
        {"report: untouched row to the tail", ScreenMode::Report, formWith("CUST", {{3, "OLD"}}), 3,
         "", 1, 3, 29},
        {"report: text only past column 80", ScreenMode::Report, formWith("CUST", {{3, textAt100}}),
         3, "N", 1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget("CUST");
        store(c.form);
        MemoryBackend keys;
        downTo(keys, c.row).type(c.typed);
        for (int i = 0; i < c.enters; ++i) keys.enter();
        // Index of the key after the last Enter: one F10 for each row below 3, the typed letters,
        // then the Enters. Row 22 with nothing typed and one Enter gives 19 + 0 + 1 = 20.
        const std::size_t afterEnters = static_cast<std::size_t>(c.row - 3) + c.typed.size() +
                                        static_cast<std::size_t>(c.enters);
        // Column 29 marks the case that ends in the tail, as form column 81 is shown at 81 - 52 =
        // 29. One Esc there does not leave the editor yet.
        if (c.col == 29) keys.esc(); // from the right view back to the left one
        keys.fkey(1).fkey(8);
        ASSERT_EQ(run(keys, c.mode), EditorExit::BackedOut);
        expectCursor(keys.atKey(afterEnters), c.line, c.col);
    }
}

// F5 opens a blank row below the cursor and goes to it, so 12 lines become 13. F6 takes out the
// cursor's row and the rows below move up, but the line count stays 12: row 12 is now blank and
// still drawn brown.
TEST_F(EditorTest, InsertAndDeleteRedrawTheView) {
    struct Case {
        int key;
        std::vector<std::string_view> rows9to14;
        int lineCount;
        int cursorRow;
    };
    const Case cases[] = {
        {5, {"ROW09", "ROW10", "", "ROW11", "ROW12", ""}, 13, 11},
        {6, {"ROW09", "ROW11", "ROW12", "", "", ""}, 12, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        forget("CUST");
        store(numberedForm("CUST", 12));
        MemoryBackend keys;
        downTo(keys, 10).fkey(c.key).fkey(1).fkey(8);
        ASSERT_EQ(run(keys), EditorExit::BackedOut);
        // Seven F10 lead from row 3 to row 10 as keys 0 to 6 and the key under test is key 7, so
        // key 8 sees its result.
        const Screen& s = keys.atKey(8);
        for (int n = 9; n <= 14; ++n) EXPECT_EQ(s.line(n), lineAt(c.rows9to14[n - 9])) << n;
        // The view is drawn to the line count: a row below it keeps its colour.
        EXPECT_TRUE(s.hasAttribute(c.lineCount, 1, 80, attr::brown));
        EXPECT_FALSE(s.hasAttribute(c.lineCount + 1, 1, 80, attr::brown));
        EXPECT_EQ(s.line(23), std::string(editor_text::leftHelp));
        expectCursor(s, c.cursorRow, 1);
        EXPECT_EQ(state.lineCount, c.lineCount);
        for (int n = 9; n <= 14; ++n) {
            EXPECT_EQ(state.current.line(n), rowOf(c.rows9to14[n - 9])) << n;
            EXPECT_EQ(state.row(n), rowOf(c.rows9to14[n - 9])) << n;
        }
    }
}

// F3 picks the row, and the second key decides: F3 moves, F4 copies. The text goes in below row 9,
// so a copy ends on row 10. A move also takes out row 5, which pulls the text and the cursor up to
// row 9.
TEST_F(EditorTest, PickOnRow5PlacedFromRow9MovesOrCopies) {
    struct Case {
        int second;
        std::vector<std::string_view> rows3to11;
        int cursorRow;
    };
    const Case cases[] = {
        {3, {"ROW03", "ROW04", "ROW06", "ROW07", "ROW08", "ROW09", "ROW05", "ROW10", "ROW11"}, 9},
        {4, {"ROW03", "ROW04", "ROW05", "ROW06", "ROW07", "ROW08", "ROW09", "ROW05", "ROW10"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        forget("CUST");
        store(numberedForm("CUST", 12));
        MemoryBackend keys;
        downTo(keys, 5).fkey(3);        // keys 0-2
        // downTo counts from row 3 wherever the cursor is, so 7 here means four F10, from row 5 to
        // row 9.
        downTo(keys, 7).fkey(c.second); // keys 3-7
        keys.fkey(1).fkey(8);
        ASSERT_EQ(run(keys), EditorExit::BackedOut);

        const Screen& picked = keys.atKey(3);
        EXPECT_EQ(picked.line(23), std::string(editor_text::leftPickHelp));
        EXPECT_EQ(picked.line(24), lineAt("ROW05"));
        expectCursor(picked, 5, 1);

        const Screen& placed = keys.atKey(8);
        for (int n = 3; n <= 11; ++n) EXPECT_EQ(placed.line(n), lineAt(c.rows3to11[n - 3])) << n;
        EXPECT_EQ(placed.line(23), std::string(editor_text::leftHelp));
        EXPECT_EQ(placed.line(24), lineAt(""));
        expectCursor(placed, c.cursorRow, 1);
        // This holds for the move too: the insert raises the count from 12, and taking out the
        // source row does not lower it.
        EXPECT_EQ(state.lineCount, 13);
        EXPECT_FALSE(state.pickPending);
        for (int n = 3; n <= 11; ++n) EXPECT_EQ(state.current.line(n), rowOf(c.rows3to11[n - 3]));
    }
}

// A pick keeps the text and the number of its row, and a later insert does not adjust that number.
// Here row 5 is blank by the time of the second press, and ROW05 stands on row 6. The move takes
// out the blank row 5 and places the kept text, so ROW05 ends up twice, on rows 5 and 9.
TEST_F(EditorTest, MoveTakesOutWhatIsOnTheSourceRowAtTheSecondPress) {
    store(numberedForm("CUST", 12));
    MemoryBackend keys;
    downTo(keys, 5).fkey(3); // pick ROW05 on row 5
    keys.fkey(9).fkey(5);    // insert a blank row below row 4: ROW05 is now on row 6
    downTo(keys, 7).fkey(3); // from row 5 down to row 9 and place
    keys.fkey(1).fkey(8);
    ASSERT_EQ(run(keys), EditorExit::BackedOut);
    const Screen& s = keys.atKey(keys.keysRead() - 2);
    const char* expected[] = {"ROW03", "ROW04", "ROW05", "ROW06", "ROW07",
                              "ROW08", "ROW05", "ROW09", "ROW10"};
    for (int n = 3; n <= 11; ++n) EXPECT_EQ(s.line(n), lineAt(expected[n - 3])) << n;
    expectCursor(s, 9, 1);
}

TEST_F(EditorTest, QuitQuestion) {
    struct Case {
        const char* name;
        std::string_view form;
        // In the two cases that go on, the last Esc is not part of the answer: it leaves the
        // editor from the row and saves.
        Script answer;
        EditorExit exit;
        std::string_view line23After; // what line 23 shows back on the row
    };
    const Case cases[] = {
        {"F8 backs out", "QUIT1", [](MemoryBackend& k) { k.fkey(8); }, EditorExit::BackedOut, ""},
        {"Esc goes on", "QUIT2", [](MemoryBackend& k) { k.esc().esc(); }, EditorExit::Saved,
         "    Hit F8 to backout & Cancel"},
        {"a letter goes on", "QUIT3", [](MemoryBackend& k) { k.type("Y").enter().esc(); },
         EditorExit::Saved, "    Hit F8 to backout & Cancel         Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBackend keys;
        keys.line("NEW").fkey(1); // keys 0-4
        c.answer(keys);
        EXPECT_EQ(run(keys, ScreenMode::Screen, false, c.form), c.exit);
        const Screen& asked = keys.atKey(5);
        EXPECT_EQ(asked.line(23), lineAt("Hit F8 to backout & Cancel", 5));
        expectCursor(asked, 23, 40);
        EXPECT_EQ(stored(c.form).has_value(), c.exit == EditorExit::Saved);
        if (c.exit == EditorExit::Saved) {
            // Back on the same row, with the question still on line 23.
            const Screen& after = keys.atKey(keys.keysRead() - 1);
            // It is row 4 because row 3 was blank before NEW was typed, so the Enter had already
            // moved on when F1 was pressed.
            expectCursor(after, 4, 1);
            EXPECT_EQ(after.line(23), lineAt(c.line23After));
        }
    }
}

// A report row has 132 columns. The left view shows 1 to 80 and the right view 53 to 132, so
// columns 53 to 80 appear in both. In the right view they form the head, entered at screen column
// 1; the tail, 81 to 132, starts at 29.
TEST_F(EditorTest, ReportModeMovesBetweenTheViews) {
    const std::string row = std::string(52, 'a') + std::string(28, 'h') + std::string(52, 't');
    const std::string leftView = row.substr(0, 80);
    const std::string rightView = row.substr(52, 80);
    store(formWith("CUST", {{3, row}}));
    MemoryBackend keys;
    keys.enter();           // 0: left, untouched row: to the tail
    keys.type("X").enter(); // 1-2: tail, changed: stays in the tail
    keys.fkey(8);           // 3: to the head
    keys.type("Y").enter(); // 4-5: head, changed: stays in the head
    keys.enter();           // 6: head, untouched: to the tail
    keys.esc();             // 7: tail: back to the left view
    keys.enter();           // 8: left: to the tail
    keys.enter();           // 9: tail: to the left view on the next row
    keys.fkey(1).fkey(8);   // 10-11
    ASSERT_EQ(run(keys, ScreenMode::Report), EditorExit::BackedOut);

    std::string edited = row;
    // The indexes count from 0: Y went into the first column of the head, form column 53, and X
    // into the first of the tail, column 81.
    edited[52] = 'Y';
    edited[80] = 'X';
    struct Look {
        std::size_t key;
        int line, col;
        std::string row3;
        std::string_view help;
    };
    const Look looks[] = {
        {0, 3, 1, leftView, editor_text::leftHelp},
        {1, 3, 29, rightView, editor_text::rightHelp},
        {3, 3, 29, std::string(28, 'h') + "X" + std::string(51, 't'), editor_text::rightHelp},
        {4, 3, 1, std::string(28, 'h') + "X" + std::string(51, 't'), editor_text::rightHelp},
        {6, 3, 1, edited.substr(52, 80), editor_text::rightHelp},
        {7, 3, 29, edited.substr(52, 80), editor_text::rightHelp},
        {8, 3, 1, edited.substr(0, 80), editor_text::leftHelp},
        {9, 3, 29, edited.substr(52, 80), editor_text::rightHelp},
        {10, 4, 1, edited.substr(0, 80), editor_text::leftHelp},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.key);
        const Screen& s = keys.atKey(l.key);
        expectCursor(s, l.line, l.col);
        EXPECT_EQ(s.line(3), l.row3);
        EXPECT_EQ(s.line(23), std::string(l.help));
        EXPECT_EQ(s.line(2), std::string(editor_text::ruler));
    }
    EXPECT_EQ(state.current.line(3), rowOf(edited));
}

// The cursor stays within rows 3 to 22, so F9 has nowhere to go on 3, nor F10 on 22. F5 and
// placing put a row below the cursor's, and row 22 has no room for one.
TEST_F(EditorTest, KeysThatCannotActChangeNothing) {
    struct Case {
        const char* name;
        ScreenMode mode;
        int row;
        // In the placing case F4 picks the row here, and the F3 under test then tries to place it.
        Script before; // keys on the way, after reaching the row
        int key;
    };
    const Case cases[] = {
        {"F9 on row 3", ScreenMode::Screen, 3, [](MemoryBackend&) {}, 9},
        {"F10 on row 22", ScreenMode::Screen, 22, [](MemoryBackend&) {}, 10},
        {"F5 on row 22", ScreenMode::Screen, 22, [](MemoryBackend&) {}, 5},
        {"placing on row 22", ScreenMode::Screen, 22, [](MemoryBackend& k) { k.fkey(4); }, 3},
        {"F5 on row 22, right view", ScreenMode::Report, 22, [](MemoryBackend& k) { k.enter(); },
         5},
        {"F10 on row 22, head", ScreenMode::Report, 22, [](MemoryBackend& k) { k.enter().fkey(8); },
         10},
    };
    const FormRecord form = numberedForm("CUST", 22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget("CUST");
        store(form);
        MemoryBackend keys;
        downTo(keys, c.row);
        c.before(keys);
        keys.fkey(c.key);
        const bool right = c.mode == ScreenMode::Report;
        if (right) keys.esc(); // back to the left view
        keys.fkey(1).fkey(8);
        ASSERT_EQ(run(keys, c.mode), EditorExit::BackedOut);
        // F1 and F8 follow the key under test, with an Esc before them in report mode, so it is
        // the third or fourth key from the end.
        const std::size_t at = keys.keysRead() - (right ? 4 : 3); // the key that cannot act
        EXPECT_EQ(keys.atKey(at + 1), keys.atKey(at));
        EXPECT_EQ(state.current, form);
        EXPECT_EQ(state.screenCopy, form.lines);
        EXPECT_EQ(state.lineCount, 22);
    }
}

// The arrows leave typed text uncommitted, as F9 and F10 do. NEW takes keys 0 to 2 and the arrows
// 3 to 5, so their effects are seen at 4 to 6.
TEST_F(EditorTest, ArrowKeysMoveLikeF9AndF10) {
    store(formWith("CUST", {{3, "OLD"}}));
    MemoryBackend keys;
    keys.type("NEW").press(Key::of(Key::Type::Down)).press(Key::of(Key::Type::Down));
    keys.press(Key::of(Key::Type::Up)).fkey(1).fkey(8);
    ASSERT_EQ(run(keys), EditorExit::BackedOut);
    expectCursor(keys.atKey(4), 4, 1);
    expectCursor(keys.atKey(5), 5, 1);
    expectCursor(keys.atKey(6), 4, 1);
    EXPECT_EQ(state.current.line(3), rowOf("OLD"));
    EXPECT_EQ(state.row(3), rowOf("NEW"));
}

} // namespace
} // namespace korvante::test
