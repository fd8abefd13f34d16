#pragma once
// The state the main menu shares with the operations it starts: the form name typed at the
// menu, the screen or report mode, and what the editor keeps of the open form.

#include "core/session.h"
#include "editor/editor_state.h"
#include "library/form_record.h"

namespace korvante {

struct AppState {
    FormName formName; // never cleared by the menu: it keeps the last name used
    ScreenMode mode = ScreenMode::Screen;
    EditorState editor;
};

} // namespace korvante
