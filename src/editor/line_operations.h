#pragma once
// The editor's line operations. Each changes the current form, the screen copy and the lines'
// origins in the same way, so that the two copies stay in step and the save knows where each
// line came from.

#include "editor/editor_state.h"
#include "terminal/key.h"

namespace korvante {

// Open a blank row below row r (3 to 21): rows r+1 to 22 move down one, the old row 23 is
// lost. The line count grows by one, up to 22.
void insertBelow(EditorState& state, int r);

// Take out row r (3 to 22): rows r+1 to 23 move up one and row 23 becomes blank. The line
// count stays.
void deleteRow(EditorState& state, int r);

// Place the pick buffer on a new row directly below row r (at most 21). F3 moves: the line
// now on the pick source row is taken out first. Returns the row the line was placed on.
int placePick(EditorState& state, int r, KeyCode key);

} // namespace korvante
