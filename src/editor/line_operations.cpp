#include "editor/line_operations.h"

namespace korvante {

namespace {
void setRow(EditorState& state, int row, const FormRow& text) {
    state.current.line(row) = text;
    state.row(row) = text;
}

// The attributes of a line's fields go where the line goes.
std::vector<FieldAttributesAt>& attributesOf(EditorState& state, int row) {
    return state.attributes.lines[static_cast<std::size_t>(row - 1)];
}

int& originOf(EditorState& state, int row) {
    return state.origin[static_cast<std::size_t>(row - 1)];
}
} // namespace

void insertBelow(EditorState& state, int r) {
    if (state.lineCount < 22) ++state.lineCount;
    for (int t = 23; t >= r + 2; --t) {
        state.current.line(t) = state.current.line(t - 1);
        state.row(t) = state.row(t - 1);
        attributesOf(state, t) = attributesOf(state, t - 1);
        originOf(state, t) = originOf(state, t - 1);
    }
    setRow(state, r + 1, FormRow{});
    attributesOf(state, r + 1).clear();
    originOf(state, r + 1) = 0;
}

void deleteRow(EditorState& state, int r) {
    for (int t = r; t <= 22; ++t) {
        state.current.line(t) = state.current.line(t + 1);
        state.row(t) = state.row(t + 1);
        attributesOf(state, t) = attributesOf(state, t + 1);
        originOf(state, t) = originOf(state, t + 1);
    }
    setRow(state, 23, FormRow{});
    attributesOf(state, 23).clear();
    originOf(state, 23) = 0;
}

int placePick(EditorState& state, int r, KeyCode key) {
    // A moved line is the line it takes out: its fields keep their records and attributes.
    // A copy is new.
    int origin = 0;
    std::vector<FieldAttributesAt> moved;
    if (key == KeyCode::F3) {
        origin = originOf(state, state.pickSource);
        moved = attributesOf(state, state.pickSource);
        deleteRow(state, state.pickSource);
        if (r >= state.pickSource) --r;
    }
    insertBelow(state, r);
    ++r;
    setRow(state, r, state.pickBuffer);
    attributesOf(state, r) = std::move(moved);
    originOf(state, r) = origin;
    return r;
}

} // namespace korvante
