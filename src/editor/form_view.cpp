/*
 * Draws the form rows through an 80-column window, then the help line that matches the view and
 * the pick state.
 */
#include "editor/form_view.h"

#include "terminal/fast_video.h"

namespace korvante {

namespace {
void showView(Terminal& terminal, const EditorState& state, std::size_t fromColumn,
              std::string_view help) {
    int row = 2;
    // Tested at the end, so row 3 is drawn even when the line count is 2.
    do {
        ++row;
        // Form columns count from 1: 53 becomes offset 52.
        videoWrite(terminal, row, 1, state.row(row).view().substr(fromColumn - 1, 80), attr::brown);
    } while (row < state.lineCount);
    terminal.show({23, 1}, help);
}
} // namespace

void showLeftView(Terminal& terminal, const EditorState& state) {
    showView(terminal, state, 1,
             state.pickPending ? editor_text::leftPickHelp : editor_text::leftHelp);
}

void showRightView(Terminal& terminal, const EditorState& state) {
    showView(terminal, state, 53,
             state.pickPending ? editor_text::rightPickHelp : editor_text::rightHelp);
}

} // namespace korvante
