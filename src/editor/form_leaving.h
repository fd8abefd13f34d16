#pragma once
// The ways out of the editor that change the library: saving the form, and the deletion of
// a form after it was shown.

#include <string_view>

#include "editor/editor_state.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

enum class [[nodiscard]] SaveEnd{
    Stored,   // stored, or nothing to store (all lines are spaces)
    Failed,   // the reason is on line 24
    NotStored // the form on file had changed and the user kept it: the hint is on line 24
};

// Leaving with Esc: every row of the screen copy is committed into the current form, which is
// then stored: nothing is written when all its lines are spaces; a form already on file is
// replaced. The field records of FIELDIN.DAT move with their fields: each field still there
// (its line followed through the line operations, the same kind starting in the same column)
// keeps its record under its new key, new fields have none, and the records of fields that
// are gone are removed, in one unit with the form (library/form_unit.h).
// When the form on file is not the one the painter opened (another copy of the program, or an
// import, stored it meanwhile), line 24 asks whether to overwrite it; N stores nothing. A
// failure is shown on line 24 and the screen is left as it was, so that the painter can go on.
SaveEnd saveForm(Terminal& terminal, FormStore& forms, EditorState& state);

// Ask whether to delete the form just shown and delete it on Y; "Not on File" for a new
// form. A delete that fails asks again with the reason on line 24, so that Y tries again and
// N keeps the form.
void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state);

namespace editor_text {
inline constexpr std::string_view notOnFile = "Not on File";
inline constexpr std::string_view deleteQuestion = " Is it Ok to Delete this form? (Y/N)";
inline constexpr std::string_view changedQuestion =
    " The form on file changed since it was opened. Overwrite that change? (Y/N)";
inline constexpr std::string_view notStoredHint =
    " Nothing stored. F1 then F8 leaves; F3 at the menu copies the form on file.";
} // namespace editor_text

} // namespace korvante
