/*
 * Opens, closes and refills rows by shifting everything below them one place; placing a picked
 * line reuses the other two operations. Rows count from 1 while the origins are stored from index
 * 0, and origin 0 marks a row that is new.
 */
#include "editor/line_operations.h"

namespace korvante {

namespace {
void setRow(EditorState& state, int row, const FormRow& text) {
    state.current.line(row) = text;
    state.row(row) = text;
}

int& originOf(EditorState& state, int row) {
    return state.origin[static_cast<std::size_t>(row - 1)];
}
} // namespace

void insertBelow(EditorState& state, int r) {
    if (state.lineCount < 22) ++state.lineCount;
    // Runs from the bottom up so that each row is read before it is overwritten; the other way
    // would repeat row r + 1 downwards.
    for (int t = 23; t >= r + 2; --t) {
        state.current.line(t) = state.current.line(t - 1);
        state.row(t) = state.row(t - 1);
        originOf(state, t) = originOf(state, t - 1);
    }
    setRow(state, r + 1, FormRow{});
    originOf(state, r + 1) = 0;
}

void deleteRow(EditorState& state, int r) {
    for (int t = r; t <= 22; ++t) {
        state.current.line(t) = state.current.line(t + 1);
        state.row(t) = state.row(t + 1);
        originOf(state, t) = originOf(state, t + 1);
    }
    setRow(state, 23, FormRow{});
    originOf(state, 23) = 0;
}

int placePick(EditorState& state, int r, KeyCode key) {
    // A moved line is the line it takes out: its fields keep their records. A copy is new.
    int origin = 0;
    if (key == KeyCode::F3) {
        origin = originOf(state, state.pickSource);
        deleteRow(state, state.pickSource);
        // With source 5 and r 9, the deletion lifts the target to row 8, so the line lands on 9.
        if (r >= state.pickSource) --r;
    }
    insertBelow(state, r);
    ++r;
    setRow(state, r, state.pickBuffer);
    originOf(state, r) = origin;
    return r;
}

} // namespace korvante
