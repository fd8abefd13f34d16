#include "editor/form_leaving.h"

#include <optional>

#include "editor/problem_line.h"

namespace korvante {

FileStatus saveForm(Terminal& terminal, FormStore& forms, EditorState& state) {
    // What the screen shows is what is kept, rows typed and left without Enter included.
    state.current.lines = state.screenCopy;
    if (state.current.blank()) return FileStatus::ok();
    FileStatus status = forms.write(state.current);
    if (status.isInvalidKey()) status = forms.rewrite(state.current);
    if (!status.isOk()) showProblemLine(terminal, forms.errorText(), status);
    return status;
}

namespace {

// The delete question, asked until the answer is Y or N; a failure of the last attempt stays
// on line 24 meanwhile.
char askToDelete(Terminal& terminal, const FormStore& forms, std::optional<FileStatus> failed) {
    Fixed<1> answer;
    do {
        answer.fill(' ');
        terminal.show({23, 1}, editor_text::deleteQuestion);
        terminal.clearFrom();
        if (failed) showProblemLine(terminal, forms.errorText(), *failed);
        terminal.accept({23, 42}, answer, EntryStyle::Confirm);
    } while (answer.data[0] != 'Y' && answer.data[0] != 'N');
    return answer.data[0];
}

} // namespace

void deleteForm(Terminal& terminal, FormStore& forms, const EditorState& state) {
    if (!state.found) {
        terminal.show({23, 5}, editor_text::notOnFile);
        return;
    }
    std::optional<FileStatus> failed;
    while (askToDelete(terminal, forms, failed) == 'Y') {
        const FileStatus status = forms.remove(state.current.name);
        // Gone already is what the user asked for; anything else left the form on file.
        if (status.isOk() || status.isInvalidKey()) return;
        failed = status;
    }
}

} // namespace korvante
