#include "editor/editor.h"

#include "editor/edit_loop.h"
#include "editor/form_leaving.h"
#include "editor/form_opening.h"
#include "editor/problem_line.h"

namespace korvante {

EditorExit runEditor(Terminal& terminal, FormStore& forms, EditorState& state, const FormName& name,
                     ScreenMode mode, bool forDeletion) {
    const FileStatus opened = openForm(terminal, forms, state, name, mode);
    if (!opened.isOk() && !opened.isInvalidKey()) {
        // The library could not be read: editing now could overwrite a stored form unseen.
        showProblem(terminal, forms.errorText(), opened);
        return EditorExit::BackedOut;
    }
    if (forDeletion) {
        deleteForm(terminal, forms, state);
        return EditorExit::Deleted;
    }
    if (editForm(terminal, state) == EditEnd::BackOut) return EditorExit::BackedOut;
    // saveForm has shown a failure on line 24 itself; the leave questions follow either way.
    static_cast<void>(saveForm(terminal, forms, state));
    return EditorExit::Saved;
}

} // namespace korvante
