/*
 * Edits a form one row at a time, moving between a left view and the two halves of a right view.
 * editForm loops on an EditStep: each step edits one row in one view and returns the view and row
 * to edit next, or an end that stops the loop. The three views share editRow and differ by their
 * ViewLayout, which gives the columns and the key table. Typed text is put into the row before the
 * key is acted on, so moves, inserts and picks work on the new text. The pick in progress and the
 * current row live in EditorState, so they outlast a change of view.
 */
#include "editor/edit_loop.h"

#include <algorithm>
#include <span>
#include <string>

#include "editor/field_marking.h"
#include "editor/line_operations.h"
#include "form/form_view.h"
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
// Esc leads back to the left view here instead of leaving the form, and F1 is not listed, so it
// counts as Commit.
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

// Form columns count from 1, so code that indexes the row takes one off fromColumn.
struct ViewLayout {
    EditView view;
    int column;             // screen column of the entry field
    std::size_t fromColumn; // form column it starts at
    std::size_t width;
    std::span<const KeyAction> keys;
};

// The left view holds form columns 1 to 80. The right view holds 53 to 132 in two entries: the
// head has 53 to 80 at screen columns 1 to 28, the tail 81 to 132 at 29 to 80. Columns 53 to 80
// can thus be edited from either view. A change to one number must keep these sums: 81 - 53 + 1 =
// 29.
constexpr ViewLayout leftLayout{EditView::Left, 1, 1, 80, leftKeys};
constexpr ViewLayout tailLayout{EditView::RightTail, 29, 81, 52, tailKeys};
constexpr ViewLayout headLayout{EditView::RightHead, 1, 53, 28, headKeys};

Action actionFor(const ViewLayout& layout, KeyCode key) {
    for (const auto& entry : layout.keys)
        if (entry.key == key) return entry.action;
    return Action::Commit;
}

std::string segment(const FormRow& row, const ViewLayout& layout) {
    return std::string(row.view().substr(layout.fromColumn - 1, layout.width));
}

// Fills the whole width, so blanks replace old text beyond the end of a shorter entry.
void putSegment(FormRow& row, const ViewLayout& layout, std::string_view text) {
    for (std::size_t i = 0; i < layout.width; ++i)
        row.data[layout.fromColumn - 1 + i] = i < text.size() ? text[i] : ' ';
}

bool isLeft(const ViewLayout& layout) {
    return layout.view == EditView::Left;
}

void showView(Terminal& terminal, const EditorState& state, const ViewLayout& layout) {
    if (isLeft(layout))
        showLeftView(terminal, state);
    else
        showRightView(terminal, state);
}

std::string_view helpLine(const ViewLayout& layout, bool pickPending) {
    if (isLeft(layout)) return pickPending ? editor_text::leftPickHelp : editor_text::leftHelp;
    return pickPending ? editor_text::rightPickHelp : editor_text::rightHelp;
}

// A row past the line count is taken into use blank.
void extendTo(EditorState& state, int row) {
    // With 7 lines in use, row 8 is blanked and the count becomes 8; row 7 would be left as it is.
    if (row > state.lineCount) {
        state.row(row) = FormRow{};
        state.lineCount = row;
    }
}

void endPick(Terminal& terminal, EditorState& state, const ViewLayout& layout) {
    state.pickPending = false;
    terminal.clearFrom({24, 1});
    terminal.show({23, 1}, helpLine(layout, false));
}

EditStep stay(const ViewLayout& layout, int row) {
    return {EditEnd::None, layout.view, row};
}

// Row 22 is the last form row, since the lines from 23 on carry help and questions; going down
// from it stays on it.
int below(int row) {
    return std::min(22, row + 1);
}

EditStep editRow(Terminal& terminal, EditorState& state, const ViewLayout& layout, int row) {
    state.currentRow = row;
    // The left view takes a row into use as soon as it is entered. The right views do not, which
    // is why their F10 extends the form itself.
    if (isLeft(layout)) extendTo(state, row);
    FormRow& text = state.row(row);
    // The left view compares the whole row, the right view only its own segment.
    const std::string saved = isLeft(layout) ? text.str() : segment(text, layout);

    FieldMarker marker(
        terminal, state,
        {row, layout.column, layout.fromColumn, layout.width, isLeft(layout) ? 1u : 53u});
    std::string field = segment(text, layout);
    const KeyCode key =
        terminal.accept({row, layout.column}, field, static_cast<int>(layout.width),
                        EntryStyle::Text, {.upDownAsF9F10 = true, .marker = &marker});
    // Done before the key is looked at, so the text is kept whichever key ended the entry.
    putSegment(text, layout, field);
    const std::string edited = segment(text, layout);
    videoWrite(terminal, row, layout.column, edited, attr::brown);
    // Comes after the row is rewritten, as the marker has to know that its row was drawn over.
    marker.rowRedrawn(terminal);

    switch (actionFor(layout, key)) {
    case Action::Leave:
        terminal.clearFrom({23, 1});
        return {EditEnd::Leave, layout.view, row};
    case Action::Up:
        return stay(layout, std::max(3, row - 1));
    case Action::Down:
        return stay(layout, below(row));
    case Action::DownExtend:
        extendTo(state, below(row));
        return stay(layout, below(row));
    case Action::Quit: {
        terminal.clearFrom({23, 1});
        terminal.show({23, 5}, editor_text::quitQuestion);
        std::string answer = " ";
        // F8 alone confirms; another key returns to the same row with its text kept.
        if (terminal.accept({23, 40}, answer, 1, EntryStyle::KeyOnly) == KeyCode::F8)
            return {EditEnd::BackOut, layout.view, row};
        return stay(layout, row);
    }
    case Action::Insert:
        // There is no row below 22 to insert into.
        if (row == 22) return stay(layout, row);
        insertBelow(state, row);
        showView(terminal, state, layout);
        return stay(layout, row + 1);
    case Action::Delete:
        deleteRow(state, row);
        showView(terminal, state, layout);
        return stay(layout, row);
    case Action::CancelPick:
        endPick(terminal, state, layout);
        return stay(layout, row);
    case Action::PickOrPlace: {
        if (!state.pickPending) {
            state.pickPending = true;
            terminal.show({23, 1}, helpLine(layout, true));
            state.pickBuffer = text;
            terminal.show({24, 1}, padded(edited, 80));
            state.pickSource = row;
            return stay(layout, row);
        }
        // Nothing is placed from row 22, and the pick stays pending for another row.
        if (row == 22) return stay(layout, row);
        // The key is passed on because the choice between F3 and F4 matters to the placing; the
        // row returned is edited next.
        const int placed = placePick(state, row, key);
        showView(terminal, state, layout);
        endPick(terminal, state, layout);
        return stay(layout, placed);
    }
    case Action::ToLeft:
        showLeftView(terminal, state);
        return {EditEnd::None, EditView::Left, row};
    // Head and tail are parts of one right view already on screen, so no redraw is needed, unlike
    // a move to the left view.
    case Action::ToHead:
        return {EditEnd::None, EditView::RightHead, row};
    case Action::Commit:
        break;
    }

    state.current.line(row) = text;
    const bool changed = (isLeft(layout) ? text.str() : edited) != saved;
    // Changing a row that had text keeps the cursor on it, and a second Enter, with nothing
    // changed, moves on. Filling a blank row moves on at once. The left view judges the whole row,
    // the right views their own segment.
    if (changed && !allSpaces(saved)) return stay(layout, row);
    switch (layout.view) {
    case EditView::Left:
        // Screen mode goes from row 5 straight to row 6. Report mode goes from left row 5 to the
        // tail of row 5, then to left row 6.
        if (state.mode == ScreenMode::Screen) return stay(layout, below(row));
        showRightView(terminal, state);
        return {EditEnd::None, EditView::RightTail, row};
    case EditView::RightTail:
        showLeftView(terminal, state);
        return {EditEnd::None, EditView::Left, below(row)};
    case EditView::RightHead:
        return {EditEnd::None, EditView::RightTail, row};
    }
    return stay(layout, row);
}

} // namespace

EditStep editLeftView(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, leftLayout, row);
}

EditStep editRightTail(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, tailLayout, row);
}

EditStep editRightHead(Terminal& terminal, EditorState& state, int row) {
    return editRow(terminal, state, headLayout, row);
}

// Starts in the left view at the row the state remembers, without drawing the view, so it should
// be on screen already.
EditEnd editForm(Terminal& terminal, EditorState& state) {
    EditStep step{EditEnd::None, EditView::Left, state.currentRow};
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
        // Kept up to date after the last step too, so a later call resumes at the row where this
        // one ended.
        state.currentRow = step.row;
    }
    clearFieldMarks(terminal, state);
    return step.end;
}

} // namespace korvante
