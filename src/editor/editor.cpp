#include "editor/editor.h"

#include "editor/edit_loop.h"
#include "editor/form_leaving.h"
#include "editor/form_opening.h"
#include "editor/problem_line.h"
#include "form/form_view.h"

namespace korvante {

namespace {

// The attributes set in the painter, under the keys of the form as it was just stored; a
// failure stays on line 24 and the painter goes on, so that Esc tries again.
FileStatus saveAttributes(Terminal& terminal, EditorState& state) {
    const FileResult stored = storePaintedAttributes(state.attributes, state.current, state.mode);
    if (!stored.ok()) {
        showProblemLine(terminal, stored.text(), stored.status());
        return stored.status();
    }
    for (auto& entries : state.attributes.lines)
        for (FieldAttributesAt& e : entries) e.changed = false;
    return stored.status();
}

} // namespace

EditorExit runEditor(Terminal& terminal, FormStore& forms, EditorState& state, const FormName& name,
                     ScreenMode mode, bool forDeletion) {
    const FileStatus opened = openForm(terminal, forms, state, name, mode);
    if (!opened.isOk() && !opened.isInvalidKey()) {
        // The library could not be read: editing now could overwrite a stored form unseen.
        showProblem(terminal, forms.lastFailure().text(), opened);
        return EditorExit::BackedOut;
    }
    if (forDeletion) {
        deleteForm(terminal, forms, state);
        return EditorExit::Deleted;
    }
    for (;;) {
        if (editForm(terminal, state) == EditEnd::BackOut) return EditorExit::BackedOut;
        // A form left blank is not stored: the attributes on file stay with the form on file.
        if (saveForm(terminal, forms, state) == SaveEnd::Stored &&
            (state.current.blank() || saveAttributes(terminal, state).isOk()))
            return EditorExit::Saved;
        // Not stored: back to the painter on the same row, the reason (or the hint) left on
        // line 24, so that Esc can try again or F1 then F8 give up.
        terminal.show({23, 1},
                      state.pickPending ? editor_text::leftPickHelp : editor_text::leftHelp);
    }
}

} // namespace korvante
