#pragma once
// Opening a form in the editor: read it by name, or start a new one, and draw the status
// line, the ruler, the form rows and the help line.

#include "editor/editor_state.h"
#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// Returns the status of the read: ok for a form on file, a status starting with "2" for a
// new form (both drawn), any other status when the library could not be read (nothing is
// drawn past line 4 and the form is not open).
FileStatus openForm(Terminal& terminal, FormStore& forms, EditorState& state, const FormName& name,
                    ScreenMode mode);

} // namespace korvante
