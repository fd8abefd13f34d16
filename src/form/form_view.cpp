/*
 * Draws a window of at most 80 columns of the form's screen copy, then a help line chosen by
 * whether a pick is pending.
 */
#include "form/form_view.h"

#include "terminal/fast_video.h"

namespace korvante {

namespace {
void showView(Terminal& terminal, const PaintedForm& form, std::size_t fromColumn,
              std::string_view help) {
    int row = 2;
    // The test comes after the drawing, so an empty form with lineCount 2 still gets row 3.
    do {
        ++row;
        videoWrite(terminal, row, 1, form.row(row).view().substr(fromColumn - 1, 80), attr::brown);
    } while (row < form.lineCount);
    terminal.show({23, 1}, help);
}
} // namespace

void showLeftView(Terminal& terminal, const PaintedForm& form) {
    showView(terminal, form, 1,
             form.pickPending ? editor_text::leftPickHelp : editor_text::leftHelp);
}

void showRightView(Terminal& terminal, const PaintedForm& form) {
    showView(terminal, form, 53,
             form.pickPending ? editor_text::rightPickHelp : editor_text::rightHelp);
}

} // namespace korvante
