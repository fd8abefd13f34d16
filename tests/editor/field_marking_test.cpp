#include "editor/field_marking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor_fixture.h"

namespace korvante::test {
namespace {

// The attributes of a screen line, a letter a cell: "." normal, "b" brown (the form rows), "N"
// red (numeric fields), "A" magenta (alphanumeric fields).
std::string attributes(const Screen& s, int line) {
    std::string out;
    for (int c = 1; c <= Screen::cols; ++c) {
        switch (s.at(line, c).attr) {
        case attr::normal:
            out += '.';
            break;
        case attr::brown:
            out += 'b';
            break;
        case attr::red:
            out += 'N';
            break;
        case attr::magenta:
            out += 'A';
            break;
        default:
            out += '?';
        }
    }
    return out;
}

// A line of `base` letters with the marks (N, A) laid over it from column col; a space in
// marks keeps the base.
std::string marked(char base, std::string_view marks, int col = 1) {
    std::string out(80, base);
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] != ' ') out[static_cast<std::size_t>(col - 1) + i] = marks[i];
    return out;
}

const std::string legendText = "F12 Fields: numeric alphanumeric";
const std::string legendAttributes = marked('.', "            NNNNNNN AAAAAAAAAAAA");

class FieldMarkingTest : public EditorTest {
protected:
    // The editor on the stored form CUST; the terminal stays for a look at the screen after
    // the editor has ended.
    EditorExit edit(MemoryBackend& keys, ScreenMode mode = ScreenMode::Screen) {
        terminal = std::make_unique<Terminal>(keys);
        terminal->show({1, 1}, menuTitle);
        return runEditor(*terminal, forms, state, FormName{"CUST"}, mode, false);
    }
    std::unique_ptr<Terminal> terminal;
};

TEST_F(FieldMarkingTest, MarksWhatTheGeneratorTakesAsFieldsAndNothingElse) {
    struct Row {
        std::string_view text;
        std::string_view marks;
    };
    // The marks stand under the characters they mark.
    // clang-format off
    const Row rows[] = {
        {" Customer No   999999   Name:XXXX  Code 99XX",
         "               NNNNNN                   NN  "},
        {" Ref XX/X AXXX XXXX- X/ X  Zip 9th 9-5",
         "     AA A               A          NN "},
        {" Date 99/99/99  Amount ZZ.ZZ-  Name XXXXXXXXXX",
         "      NN NN NN         NNNNNN       AAAAAAAAAA"},
    };
    // clang-format on
    store(formWith("CUST", {{3, rows[0].text}, {4, rows[1].text}, {5, rows[2].text}}));
    MemoryBackend keys;
    keys.fkey(10).fkey(12).fkey(10).fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);

    const Screen& before = keys.atKey(1);
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(attributes(before, n), marked(n == 4 ? '.' : 'b', "")) << n;
    EXPECT_EQ(before.line(25), lineAt(""));

    // Pressed on row 4, whose entry field shows the terminal's normal colours.
    const Screen& on = keys.atKey(2);
    for (int n = 3; n <= 5; ++n) {
        EXPECT_EQ(on.line(n), lineAt(rows[n - 3].text)) << n;
        EXPECT_EQ(attributes(on, n), marked(n == 4 ? '.' : 'b', rows[n - 3].marks)) << n;
    }
    EXPECT_EQ(on.line(25), lineAt(legendText));
    EXPECT_EQ(attributes(on, 25), legendAttributes);
    expectCursor(on, 4, 1);

    // On the next row the marks stay; the row left behind is brown under its marks.
    const Screen& moved = keys.atKey(3);
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(attributes(moved, n), marked(n == 5 ? '.' : 'b', rows[n - 3].marks)) << n;
    EXPECT_EQ(moved.line(25), lineAt(legendText));
}

TEST_F(FieldMarkingTest, TheRowIsMarkedAgainAfterEveryKey) {
    struct Step {
        std::string_view keys; // typed after the previous step; "<" is Backspace
        std::string_view marks;
    };
    const Step steps[] = {
        {" Name X", "      A"},
        {"X", "      AA"},
        {"9", ""},
        {"<", "      AA"},
        {" 99-99", "      AA NNNNN"},
        {"X", "      AA NNNNN"},
        {"<<<<<<<<<<<<<<", ""},
        {"Z ZZ", " N NN"},
    };
    MemoryBackend keys;
    keys.fkey(12);
    std::vector<std::size_t> after; // the key index at which each step is seen
    std::size_t n = 1;
    for (const auto& step : steps) {
        for (char c : step.keys)
            if (c == '<')
                keys.press(Key::of(Key::Type::Backspace));
            else
                keys.type(std::string(1, c));
        n += step.keys.size();
        after.push_back(n);
    }
    keys.fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].keys);
        EXPECT_EQ(attributes(keys.atKey(after[i]), 3), marked('.', steps[i].marks));
    }
}

TEST_F(FieldMarkingTest, EnterCommitsTheRowAndItStaysMarked) {
    MemoryBackend keys;
    keys.fkey(12).line(" Qty 999 Tag XX").fkey(12).fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);
    const Screen& next = keys.atKey(17);
    EXPECT_EQ(attributes(next, 3), marked('b', "     NNN     AA"));
    expectCursor(next, 4, 1);
    const Screen& off = keys.atKey(18);
    EXPECT_EQ(attributes(off, 3), marked('b', ""));
    EXPECT_EQ(attributes(off, 4), marked('.', ""));
    EXPECT_EQ(off.line(25), lineAt(""));
    EXPECT_EQ(attributes(off, 25), marked('.', ""));
}

TEST_F(FieldMarkingTest, TheSecondPressGivesBackTheScreenExactly) {
    // Report mode, in each view; Ctrl-F does what F12 does. Row 4 is past the line count when
    // the right view reaches it, so its first 28 cells were never drawn in the form colour.
    const Key ctrlF = Key::of(Key::Type::CtrlF);
    const std::string row3 = " Name XXXX" + std::string(64, ' ') + "XXXXXXXXXXX 999";
    store(formWith("CUST", {{3, row3}}));
    MemoryBackend keys;
    keys.fkey(12).fkey(12);                 // keys 0-1: left view
    keys.enter().fkey(12).press(ctrlF);     // keys 2-4: the right view's tail
    keys.fkey(10).fkey(12).fkey(12);        // keys 5-7: the tail on row 4
    keys.fkey(8).press(ctrlF).press(ctrlF); // keys 8-10: the head on row 4
    keys.esc().fkey(1).fkey(8);
    ASSERT_EQ(edit(keys, ScreenMode::Report), EditorExit::BackedOut);
    for (std::size_t first : {0u, 3u, 6u, 9u}) {
        SCOPED_TRACE(first);
        EXPECT_EQ(keys.atKey(first + 2), keys.atKey(first));
        EXPECT_NE(keys.atKey(first + 1), keys.atKey(first));
    }
    // The X run across columns 75 to 85 is one field, marked on both sides of column 80.
    EXPECT_EQ(attributes(keys.atKey(1), 3),
              marked('.', "      AAAA" + std::string(64, ' ') + "AAAAAA"));
    // The right view: form columns 53 to 80 drawn in brown, the entry of 81 to 132 beside them.
    EXPECT_EQ(attributes(keys.atKey(4), 3),
              marked('b', "                      AAAAAA").substr(0, 28) +
                  marked('.', "AAAAA NNN").substr(0, 52));
}

TEST_F(FieldMarkingTest, TheWorkingWidthDecidesAtColumn80) {
    // X in columns 75 to 80 and a 9 in column 81: in screen mode the run ends with the working
    // width and is a field; in report mode the 9 breaks it and it stays text.
    const std::string row3 = std::string(74, ' ') + "XXXXXX9";
    for (auto [mode, marks] : {std::pair{ScreenMode::Screen, "AAAAAA"}, {ScreenMode::Report, ""}}) {
        SCOPED_TRACE(mode == ScreenMode::Screen ? "screen" : "report");
        forget("CUST");
        store(formWith("CUST", {{3, row3}}));
        MemoryBackend keys;
        keys.fkey(12).fkey(1).fkey(8);
        ASSERT_EQ(edit(keys, mode), EditorExit::BackedOut);
        EXPECT_EQ(attributes(keys.atKey(1), 3), marked('.', marks, 75));
    }
}

TEST_F(FieldMarkingTest, RedrawnRowsAreMarkedAgain) {
    store(formWith("CUST", {{3, " 999"}, {4, " XX"}}));
    MemoryBackend keys;
    keys.fkey(12).fkey(5).fkey(12).fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);
    const Screen& inserted = keys.atKey(2);
    EXPECT_EQ(attributes(inserted, 3), marked('b', " NNN"));
    EXPECT_EQ(attributes(inserted, 4), marked('.', ""));
    EXPECT_EQ(attributes(inserted, 5), marked('b', " AA"));
    EXPECT_EQ(inserted.line(25), lineAt(legendText));
    const Screen& off = keys.atKey(3);
    for (int n : {3, 5}) EXPECT_EQ(attributes(off, n), marked('b', "")) << n;
}

TEST_F(FieldMarkingTest, LeavingThePainterTakesTheMarksOff) {
    store(formWith("CUST", {{3, " 999  XX"}}));
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "Esc" : "F1 F8");
        MemoryBackend keys;
        keys.fkey(12).fkey(10);
        if (save)
            keys.esc();
        else
            keys.fkey(1).fkey(8);
        ASSERT_EQ(edit(keys), save ? EditorExit::Saved : EditorExit::BackedOut);
        const Screen& s = terminal->screen();
        EXPECT_EQ(attributes(s, 3), marked('b', ""));
        EXPECT_EQ(s.line(25), lineAt(""));
        EXPECT_FALSE(state.marks.on);
    }
    // The next form opens unmarked.
    MemoryBackend keys;
    keys.fkey(10).fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);
    EXPECT_EQ(attributes(keys.atKey(1), 3), marked('b', ""));
}

} // namespace
} // namespace korvante::test
