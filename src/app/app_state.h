#pragma once
// The state the main menu shares with the operations it starts: the form name typed at the
// menu, the dialect generations write, and what the editor keeps of the open form, whose
// screen or report mode (editor.mode) is the one the menu toggles.

#include "core/dialect.h"
#include "editor/editor_state.h"
#include "library/form_record.h"

namespace korvante {

struct AppState {
    FormName formName;                  // never cleared by the menu: it keeps the last name used
    Dialect dialect = Dialect::Classic; // chosen on the command line, for the whole run
    EditorState editor;
};

} // namespace korvante
