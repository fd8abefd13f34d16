#pragma once
// The ways out of the editor that change the library: saving the form, and the deletion of
// a form after it was shown.

#include <string_view>

#include "editor/editor_state.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Leaving with Esc: every row of the screen copy is committed into the current form, which is
// then stored: nothing is written when all its lines are spaces; a form already on file is
// replaced. A failure is shown on line 24 and the screen is left as it was, so that the
// painter can go on. Returns the status of the last operation (ok when nothing had to be
// written).
[[nodiscard]] FileStatus saveForm(Terminal& terminal, FormStore& forms, EditorState& state);

// Ask whether to delete the form just shown and delete it on Y; "Not on File" for a new
// form. A delete that fails asks again with the reason on line 24, so that Y tries again and
// N keeps the form.
void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state);

namespace editor_text {
inline constexpr std::string_view notOnFile = "Not on File";
inline constexpr std::string_view deleteQuestion = " Is it Ok to Delete this form? (Y/N)";
} // namespace editor_text

} // namespace korvante
