/*
 * Resets the editing position, then reads the form by name and draws it, or starts a blank one
 * when the name is not on file. Any other read status returns early, with the previous form's
 * record still in state.
 */
#include "editor/form_opening.h"

#include <string>

#include "form/form_view.h"
#include "library/form_print.h"

namespace korvante {

FileStatus openForm(Terminal& terminal, FormStore& forms, EditorState& state, const FormName& name,
                    ScreenMode mode) {
    state.mode = mode;
    state.lineCount = 2;
    state.currentRow = 3;
    state.pickPending = false;
    terminal.clearFrom({5, 1});

    FormRecord record;
    record.name = name;
    const FileStatus status = forms.read(record);
    if (!status.isOk() && !status.isInvalidKey()) return status;
    state.found = status.isOk();
    state.current = state.found ? record : FormRecord{};
    state.current.name = name;
    // Kept as the baseline: the save compares the form on file with it to notice a change made
    // meanwhile.
    state.opened = state.current;
    state.origin = unmovedLines();

    if (!state.found) {
        terminal.show({1, 62}, name.view());
        terminal.show(" -- NEW");
        terminal.clearFrom();
        state.screenCopy.fill(FormRow{});
        terminal.show({23, 1}, editor_text::leftHelp);
    } else {
        terminal.clearFrom({1, 62});
        state.lineCount = formLineCount(state.current.lines);
        // All 23 rows, so that the screen copy and the current form agree from the start.
        state.screenCopy = state.current.lines;
        terminal.show({1, 62}, name.view());
        terminal.show(" " + twoDigits(static_cast<unsigned>(state.lineCount - 2)) + " LINES");
        showLeftView(terminal, state);
    }
    terminal.show({2, 1}, editor_text::ruler);
    return status;
}

} // namespace korvante
