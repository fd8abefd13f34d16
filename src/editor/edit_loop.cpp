#include "editor/edit_loop.h"

#include <algorithm>
#include <span>
#include <string>

#include "editor/form_view.h"
#include "editor/line_operations.h"
#include "terminal/fast_video.h"

namespace korvante {

namespace {

enum class Action {
    Leave,
    Up,
    Down,
    DownExtend, // down, and a row past the line count becomes a blank row in use
    Quit,
    Insert,
    Delete,
    CancelPick,
    PickOrPlace,
    ToLeft,
    ToHead,
    Commit, // every key without a function of its own
};

struct KeyAction {
    KeyCode key;
    Action action;
};

// The keys of each view, in the order they are tested.
constexpr KeyAction leftKeys[] = {
    {KeyCode::Esc, Action::Leave},      {KeyCode::F9, Action::Up},
    {KeyCode::F1, Action::Quit},        {KeyCode::F5, Action::Insert},
    {KeyCode::F6, Action::Delete},      {KeyCode::F2, Action::CancelPick},
    {KeyCode::F3, Action::PickOrPlace}, {KeyCode::F4, Action::PickOrPlace},
    {KeyCode::F10, Action::Down},
};
constexpr KeyAction tailKeys[] = {
    {KeyCode::F8, Action::ToHead},      {KeyCode::F9, Action::Up},
    {KeyCode::F5, Action::Insert},      {KeyCode::F6, Action::Delete},
    {KeyCode::F2, Action::CancelPick},  {KeyCode::F3, Action::PickOrPlace},
    {KeyCode::F4, Action::PickOrPlace}, {KeyCode::F7, Action::ToLeft},
    {KeyCode::Esc, Action::ToLeft},     {KeyCode::F10, Action::DownExtend},
};
constexpr KeyAction headKeys[] = {
    {KeyCode::Esc, Action::ToLeft},     {KeyCode::F9, Action::Up},
    {KeyCode::F10, Action::DownExtend}, {KeyCode::F5, Action::Insert},
    {KeyCode::F6, Action::Delete},      {KeyCode::F2, Action::CancelPick},
    {KeyCode::F3, Action::PickOrPlace}, {KeyCode::F4, Action::PickOrPlace},
};

struct ViewSpec {
    EditView view;
    int column;             // screen column of the entry field
    std::size_t fromColumn; // form column it starts at
    std::size_t width;
    std::span<const KeyAction> keys;
};

constexpr ViewSpec leftSpec{EditView::Left, 1, 1, 80, leftKeys};
constexpr ViewSpec tailSpec{EditView::RightTail, 29, 81, 52, tailKeys};
constexpr ViewSpec headSpec{EditView::RightHead, 1, 53, 28, headKeys};

Action actionFor(const ViewSpec& spec, KeyCode key) {
    for (const auto& entry : spec.keys)
        if (entry.key == key) return entry.action;
    return Action::Commit;
}

std::string segment(const FormRow& row, const ViewSpec& spec) {
    return std::string(row.view().substr(spec.fromColumn - 1, spec.width));
}

void putSegment(FormRow& row, const ViewSpec& spec, std::string_view text) {
    for (std::size_t i = 0; i < spec.width; ++i)
        row.data[spec.fromColumn - 1 + i] = i < text.size() ? text[i] : ' ';
}

bool isLeft(const ViewSpec& spec) {
    return spec.view == EditView::Left;
}

void showView(Terminal& terminal, const EditorState& state, const ViewSpec& spec) {
    if (isLeft(spec))
        showLeftView(terminal, state);
    else
        showRightView(terminal, state);
}

std::string_view helpLine(const ViewSpec& spec, bool pickPending) {
    if (isLeft(spec)) return pickPending ? editor_text::leftPickHelp : editor_text::leftHelp;
    return pickPending ? editor_text::rightPickHelp : editor_text::rightHelp;
}

// A row past the line count is taken into use blank.
void extendTo(EditorState& state, int row) {
    if (row > state.lineCount) {
        state.row(row) = FormRow{};
        state.lineCount = row;
    }
}

void endPick(Terminal& terminal, EditorState& state, const ViewSpec& spec) {
    state.pickPending = false;
    terminal.clearFrom({24, 1});
    terminal.show({23, 1}, helpLine(spec, false));
}

EditStep stay(const ViewSpec& spec, int row) {
    return {EditEnd::None, spec.view, row};
}

int below(int row) {
    return std::min(22, row + 1);
}

EditStep editRow(Terminal& terminal, EditorState& state, const ViewSpec& spec, int row) {
    state.currentRow = row;
    if (isLeft(spec)) extendTo(state, row);
    FormRow& text = state.row(row);
    // The left view compares the whole row, the right view only its own segment.
    const std::string saved = isLeft(spec) ? text.str() : segment(text, spec);

    std::string field = segment(text, spec);
    const KeyCode key = terminal.accept({row, spec.column}, field, static_cast<int>(spec.width),
                                        EntryStyle::Text, {.upDownAsF9F10 = true});
    putSegment(text, spec, field);
    const std::string edited = segment(text, spec);
    videoWrite(terminal, row, spec.column, edited, attr::brown);

    switch (actionFor(spec, key)) {
    case Action::Leave:
        terminal.clearFrom({23, 1});
        return {EditEnd::Leave, spec.view, row};
    case Action::Up:
        return stay(spec, std::max(3, row - 1));
    case Action::Down:
        return stay(spec, below(row));
    case Action::DownExtend:
        extendTo(state, below(row));
        return stay(spec, below(row));
    case Action::Quit: {
        terminal.clearFrom({23, 1});
        terminal.show({23, 5}, editor_text::quitQuestion);
        std::string answer = " ";
        if (terminal.accept({23, 40}, answer, 1, EntryStyle::KeyOnly) == KeyCode::F8)
            return {EditEnd::BackOut, spec.view, row};
        return stay(spec, row);
    }
    case Action::Insert:
        if (row == 22) return stay(spec, row);
        insertBelow(state, row);
        showView(terminal, state, spec);
        return stay(spec, row + 1);
    case Action::Delete:
        deleteRow(state, row);
        showView(terminal, state, spec);
        return stay(spec, row);
    case Action::CancelPick:
        endPick(terminal, state, spec);
        return stay(spec, row);
    case Action::PickOrPlace: {
        if (!state.pickPending) {
            state.pickPending = true;
            terminal.show({23, 1}, helpLine(spec, true));
            state.pickBuffer = text;
            terminal.show({24, 1}, padded(edited, 80));
            state.pickSource = row;
            return stay(spec, row);
        }
        if (row == 22) return stay(spec, row);
        const int placed = placePick(state, row, key);
        showView(terminal, state, spec);
        endPick(terminal, state, spec);
        return stay(spec, placed);
    }
    case Action::ToLeft:
        showLeftView(terminal, state);
        return {EditEnd::None, EditView::Left, row};
    case Action::ToHead:
        return {EditEnd::None, EditView::RightHead, row};
    case Action::Commit:
        break;
    }

    state.current.line(row) = text;
    const bool changed = (isLeft(spec) ? text.str() : edited) != saved;
    if (changed && !allSpaces(saved)) return stay(spec, row);
    switch (spec.view) {
    case EditView::Left:
        if (state.mode == ScreenMode::Screen) return stay(spec, below(row));
        showRightView(terminal, state);
        return {EditEnd::None, EditView::RightTail, row};
    case EditView::RightTail:
        showLeftView(terminal, state);
        return {EditEnd::None, EditView::Left, below(row)};
    case EditView::RightHead:
        return {EditEnd::None, EditView::RightTail, row};
    }
    return stay(spec, row);
}

} // namespace

EditStep editLeftView(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, leftSpec, row);
}

EditStep editRightTail(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, tailSpec, row);
}

EditStep editRightHead(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, headSpec, row);
}

EditEnd editForm(Terminal& terminal, EditorState& state) {
    EditStep step{EditEnd::None, EditView::Left, 3};
    while (step.end == EditEnd::None) {
        switch (step.view) {
        case EditView::Left:
            step = editLeftView(terminal, state, step.row);
            break;
        case EditView::RightTail:
            step = editRightTail(terminal, state, step.row);
            break;
        case EditView::RightHead:
            step = editRightHead(terminal, state, step.row);
            break;
        }
        state.currentRow = step.row;
    }
    return step.end;
}

} // namespace korvante
