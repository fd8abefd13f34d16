/*
 * Runs the insert, delete and pick operations straight on an editor state, with no terminal. Rows
 * are labelled with their own numbers first, so that afterwards the texts can be read back as a
 * list of where each row came from. The current form and the screen copy are both held to the same
 * list.
 */
#include "editor/line_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvante {
namespace {

// The two copies get different texts ("C07" in the current form, "S07" in the screen copy)
// so that a copy taken from the wrong side shows.
EditorState labelled(int lineCount) {
    EditorState state;
    // Rows beyond the line count get labels too, so a shift below the count is seen as well.
    for (int n = 3; n <= 23; ++n) {
        state.current.line(n) = FormRow{"C" + twoDigits(static_cast<unsigned>(n))};
        state.row(n) = FormRow{"S" + twoDigits(static_cast<unsigned>(n))};
    }
    state.lineCount = lineCount;
    return state;
}

// Where each of rows 3 to 23 came from: 0 for a blank row, -1 for the pick buffer.
std::vector<int> origins(const EditorState& state, bool current) {
    std::vector<int> out;
    for (int n = 3; n <= 23; ++n) {
        // The letter is cut off, so C07 and S07 both give 7. Any other text without a number after
        // its first character would make stoi throw.
        std::string text(trimmed(current ? state.current.line(n).view() : state.row(n).view()));
        if (text.empty())
            out.push_back(0);
        else if (text == "PICK")
            out.push_back(-1);
        else
            out.push_back(std::stoi(text.substr(1)));
    }
    return out;
}

std::vector<int> from(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Both ends are included, so seq(3, 10) gives eight rows; an expected list needs 21 entries in
// all.
std::vector<int> seq(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}

struct Case {
    const char* name;
    int lineCount;
    std::function<int(EditorState&)> operation; // returns the placed row, or 0
    std::vector<int> rows;                      // origins of rows 3 to 23 afterwards
    int lineCountAfter;
    int placedRow;
};

TEST(LineOperations, ChangeBothCopiesInStep) {
    auto pickFrom = [](int source, int target, KeyCode key) {
        // Captures by value, because the operation runs in the loop below, after pickFrom has
        // returned.
        return [=](EditorState& s) {
            s.pickBuffer = FormRow{"PICK"};
            s.pickSource = source;
            return placePick(s, target, key);
        };
    };
    // Insert below 10 blanks row 11 and pushes old rows 11 to 22 down one, so old row 23 is lost;
    // the count goes from 12 to 13 but stops at 22. Moving 5 below 9 first closes the gap, so the
    // pick lands on row 9 and rows 10 to 23 stay put, while a copy lands on row 10.
    const Case cases[] = {
        {"insert below 10", 12, [](EditorState& s) { return insertBelow(s, 10), 0; },
         from({seq(3, 10), {0}, seq(11, 22)}), 13, 0},
        {"insert below 21, count at 22", 22, [](EditorState& s) { return insertBelow(s, 21), 0; },
         from({seq(3, 21), {0}, {22}}), 22, 0},
        {"insert below 3", 3, [](EditorState& s) { return insertBelow(s, 3), 0; },
         from({{3, 0}, seq(4, 22)}), 4, 0},
        {"delete 10", 12, [](EditorState& s) { return deleteRow(s, 10), 0; },
         from({seq(3, 9), seq(11, 23), {0}}), 12, 0},
        {"delete 22", 22, [](EditorState& s) { return deleteRow(s, 22), 0; },
         from({seq(3, 21), {23, 0}}), 22, 0},
        {"move 5 below 9", 12, pickFrom(5, 9, KeyCode::F3),
         from({{3, 4}, seq(6, 9), {-1}, seq(10, 23)}), 13, 9},
        {"copy 5 below 9", 12, pickFrom(5, 9, KeyCode::F4), from({seq(3, 9), {-1}, seq(10, 22)}),
         13, 10},
        {"move 9 below 5", 12, pickFrom(9, 5, KeyCode::F3),
         from({seq(3, 5), {-1}, seq(6, 8), seq(10, 23)}), 13, 6},
        {"move 5 below 5", 12, pickFrom(5, 5, KeyCode::F3), from({{3, 4, -1}, seq(6, 23)}), 13, 5},
        {"move 3 below 3", 12, pickFrom(3, 3, KeyCode::F3), from({{-1}, seq(4, 23)}), 13, 3},
        {"copy below 21", 22, pickFrom(4, 21, KeyCode::F4), from({seq(3, 21), {-1, 22}}), 22, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state = labelled(c.lineCount);
        EXPECT_EQ(c.operation(state), c.placedRow);
        EXPECT_EQ(origins(state, true), c.rows);
        EXPECT_EQ(origins(state, false), c.rows);
        EXPECT_EQ(state.lineCount, c.lineCountAfter);
    }
}

} // namespace
} // namespace korvante
