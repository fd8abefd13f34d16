#pragma once
// The editing loop of the form painter: one entry field per form row, in the left view
// (form columns 1 to 80) or, in report mode, the right view's tail (columns 81 to 132 at
// screen column 29) and head (columns 53 to 80 at screen column 1).
//
// Typing changes the screen copy only. A row reaches the current form when its entry ends
// with a key that has no function of its own in that view; moving, inserting, deleting,
// picking, quitting and Esc leave the current form's row as it was (leaving with Esc then
// commits every row before the save).

#include "editor/editor_state.h"
#include "terminal/terminal.h"

namespace korvante {

enum class EditView {
    Left,
    RightTail,
    RightHead,
};

enum class [[nodiscard]] EditEnd{
    None,    // go on editing at the next place
    Leave,   // Esc in the left view: save and leave
    BackOut, // F1 then F8: leave without saving
};

struct [[nodiscard]] EditStep {
    EditEnd end = EditEnd::None;
    EditView view = EditView::Left;
    int row = 3;
};

// One entry on row (3 to 22) in each view, and what the key that ended it leads to.
EditStep editLeftView(Terminal& terminal, EditorState& state, int row);
EditStep editRightTail(Terminal& terminal, EditorState& state, int row);
EditStep editRightHead(Terminal& terminal, EditorState& state, int row);

// Edit from the left view at state.currentRow (row 3 when a form opens) until the user
// leaves or backs out. state.currentRow follows the cursor.
EditEnd editForm(Terminal& terminal, EditorState& state);

namespace editor_text {
inline constexpr std::string_view quitQuestion = "Hit F8 to backout & Cancel";
} // namespace editor_text

} // namespace korvante
