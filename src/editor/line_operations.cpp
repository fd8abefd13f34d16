#include "editor/line_operations.h"

namespace korvante {

namespace {
void setRow(EditorState& state, int row, const FormRow& text) {
    state.current.line(row) = text;
    state.row(row) = text;
}
} // namespace

void insertBelow(EditorState& state, int r) {
    if (state.lineCount < 22) ++state.lineCount;
    for (int t = 23; t >= r + 2; --t) {
        state.current.line(t) = state.current.line(t - 1);
        state.row(t) = state.row(t - 1);
    }
    setRow(state, r + 1, FormRow{});
}

void deleteRow(EditorState& state, int r) {
    for (int t = r; t <= 22; ++t) {
        state.current.line(t) = state.current.line(t + 1);
        state.row(t) = state.row(t + 1);
    }
    setRow(state, 23, FormRow{});
}

int placePick(EditorState& state, int r, KeyCode key) {
    if (key == KeyCode::F3) {
        deleteRow(state, state.pickSource);
        if (r >= state.pickSource) --r;
    }
    insertBelow(state, r);
    ++r;
    setRow(state, r, state.pickBuffer);
    return r;
}

} // namespace korvante
