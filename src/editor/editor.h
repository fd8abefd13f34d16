#pragma once
// The form painter, entered from the main menu.

#include "editor/editor_state.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

enum class [[nodiscard]] EditorExit{
    BackedOut, // F1 then F8: nothing saved; go to the main menu
    Saved,     // Esc: the form is stored (unless blank); the leave questions follow
    Deleted,   // the delete flow ended (form deleted, kept, or not on file): main menu
};

// Open the form `name` (read from the library or new) and edit it; with forDeletion, show it
// and ask whether to delete it instead. A save that fails goes back to the painter with the
// form as it was, so Saved always means stored. state keeps the form for printing and
// generation.
EditorExit runEditor(Terminal& terminal, FormStore& forms, EditorState& state, const FormName& name,
                     ScreenMode mode, bool forDeletion);

} // namespace korvante
