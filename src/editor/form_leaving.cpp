#include "editor/form_leaving.h"

#include "editor/problem_line.h"

namespace korvante {

FileStatus saveForm(Terminal& terminal, FormStore& forms, const EditorState& state) {
    if (state.current.blank()) return FileStatus::ok();
    FileStatus status = forms.write(state.current);
    if (status.isInvalidKey()) status = forms.rewrite(state.current);
    if (!status.isOk()) showProblem(terminal, forms.errorText(), status);
    return status;
}

void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state) {
    if (!state.found) {
        terminal.show({23, 5}, editor_text::notOnFile);
        return;
    }
    Fixed<1> answer;
    do {
        answer.fill(' ');
        terminal.show({23, 1}, editor_text::deleteQuestion);
        terminal.clearFrom();
        terminal.accept({23, 42}, answer, EntryStyle::Confirm);
    } while (answer.data[0] != 'Y' && answer.data[0] != 'N');
    if (answer.data[0] == 'N') return;
    const FileStatus status = forms.remove(state.current.name);
    // Gone already is what the user asked for; anything else left the form on file.
    if (!status.isOk() && !status.isInvalidKey()) showProblem(terminal, forms.errorText(), status);
}

} // namespace korvante
