#pragma once
// The ways out of the editor that change the library: saving the current form, and the
// deletion of a form after it was shown.

#include "editor/editor_state.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Store the current form: nothing is written when all its lines are spaces; a form already
// on file is replaced. A failure is shown on line 24 until a key is pressed, so that the
// user knows the form is not stored. Returns the status of the last operation (ok when
// nothing had to be written).
FileStatus saveForm(Terminal& terminal, FormStore& forms, const EditorState& state);

// Ask whether to delete the form just shown and delete it on Y; "Not on File" for a new
// form. A delete that fails is shown like a failed save.
void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state);

namespace editor_text {
inline constexpr std::string_view notOnFile = "Not on File";
inline constexpr std::string_view deleteQuestion = " Is it Ok to Delete this form? (Y/N)";
} // namespace editor_text

} // namespace korvante
