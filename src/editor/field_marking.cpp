#include "editor/field_marking.h"

#include <algorithm>
#include <array>
#include <optional>

#include "editor/attributes_dialog.h"
#include "generator/row_scanner.h"

namespace korvante {

namespace {

constexpr unsigned char numericMark = attr::red;
constexpr unsigned char alphanumericMark = attr::magenta;
constexpr unsigned char brightMark = 0x08;
constexpr int firstRow = 3;
constexpr int lastRow = 22;
constexpr int legendLine = 25;

// The mark of each screen cell of a line: a field kind's attribute, or 0.
using LineMarks = std::array<unsigned char, Screen::cols>;

// The row is cut as the generation cuts it, over the whole working width; only the part of
// each field inside the view gets a mark.
// A field with attributes is marked in the bright shade of its kind's colour.
LineMarks marksOf(std::string_view row, int line, ScreenMode mode, std::size_t viewFrom,
                  const PaintedAttributes& attributes) {
    LineMarks marks{};
    for (const FormItem& item : scanRow(row, line - 2, workingWidth(mode)).items) {
        if (!item.isField()) continue;
        unsigned char mark = item.kind == ItemKind::Numeric ? numericMark : alphanumericMark;
        if (attributes.has(line, item.startColumn)) mark |= brightMark;
        const int from = std::max(item.startColumn, static_cast<int>(viewFrom));
        const int to =
            std::min(item.startColumn + item.length(), static_cast<int>(viewFrom) + Screen::cols);
        for (int column = from; column < to; ++column)
            marks[static_cast<std::size_t>(column - static_cast<int>(viewFrom))] = mark;
    }
    return marks;
}

// Puts the wanted marks on one line. A mark taken off gives the cell back the attribute it
// covered; a cell drawn again since it was marked no longer shows the mark and counts as
// unmarked.
void applyMarks(Terminal& terminal, FieldMarks& marks, int line, const LineMarks& wanted) {
    for (int col = 1; col <= Screen::cols; ++col) {
        const std::size_t i = FieldMarks::index(line, col);
        const Cell cell = terminal.screen().at(line, col);
        unsigned char& mark = marks.mark[i];
        if (mark != 0 && cell.attr != mark) mark = 0;
        const unsigned char want = wanted[static_cast<std::size_t>(col - 1)];
        if (want == mark) continue;
        if (mark == 0) marks.under[i] = cell.attr;
        const char ch = static_cast<char>(cell.ch);
        terminal.writeCells(line, col, {&ch, 1}, want != 0 ? want : marks.under[i]);
        mark = want;
    }
}

// Rows 3 to the line count marked from the screen copy while marking is on; every mark off
// while it is off.
void markRows(Terminal& terminal, EditorState& state, std::size_t viewFrom) {
    const int last = std::max(firstRow, state.lineCount);
    for (int line = firstRow; line <= lastRow; ++line) {
        const bool marked = state.marks.on && line <= last;
        applyMarks(
            terminal, state.marks, line,
            marked ? marksOf(state.row(line).view(), line, state.mode, viewFrom, state.attributes)
                   : LineMarks{});
    }
}

void showLegend(Terminal& terminal) {
    using namespace editor_text;
    terminal.writeCells(legendLine, 1, markingLegend, attr::normal);
    const int numericAt = 1 + static_cast<int>(markingLegend.size());
    terminal.writeCells(legendLine, numericAt, markingNumeric, numericMark);
    terminal.writeCells(legendLine, numericAt + static_cast<int>(markingNumeric.size()), " ",
                        attr::normal);
    terminal.writeCells(legendLine, numericAt + static_cast<int>(markingNumeric.size()) + 1,
                        markingAlphanumeric, alphanumericMark);
}

// Line 25 is blank in the painter; the legend goes, unless a clearing took it already.
void removeLegend(Terminal& terminal) {
    using namespace editor_text;
    if (terminal.screen().line(legendLine).starts_with(markingLegend)) {
        const std::size_t length =
            markingLegend.size() + markingNumeric.size() + 1 + markingAlphanumeric.size();
        terminal.writeCells(legendLine, 1, std::string(length, ' '), attr::normal);
    }
}

} // namespace

FieldMarker::FieldMarker(Terminal& terminal, EditorState& state, EntryPlace place)
    : state_(state), place_(place) {
    if (!state_.marks.on) return;
    markRows(terminal, state_, place_.viewFrom);
    showLegend(terminal);
}

void FieldMarker::shown(Terminal& terminal, std::string_view value) {
    if (!state_.marks.on) return;
    FormRow row = state_.row(place_.row);
    for (std::size_t i = 0; i < place_.width; ++i)
        row.data[place_.fromColumn - 1 + i] = i < value.size() ? value[i] : ' ';
    applyMarks(terminal, state_.marks, place_.row,
               marksOf(row.view(), place_.row, state_.mode, place_.viewFrom, state_.attributes));
}

void FieldMarker::toggle(Terminal& terminal) {
    state_.marks.on = !state_.marks.on;
    markRows(terminal, state_, place_.viewFrom);
    if (state_.marks.on)
        showLegend(terminal);
    else
        removeLegend(terminal);
}

void FieldMarker::attributes(Terminal& terminal, std::string_view value, int cursor) {
    FormRow row = state_.row(place_.row);
    for (std::size_t i = 0; i < place_.width; ++i)
        row.data[place_.fromColumn - 1 + i] = i < value.size() ? value[i] : ' ';
    const int column = static_cast<int>(place_.fromColumn) + cursor;
    const std::optional<FormItem> field = fieldAt(row, place_.row, column, state_.mode);
    if (!field) {
        showAttributesNote(terminal, editor_text::noFieldHere);
        return;
    }
    const FieldAttributesAt* entry = state_.attributes.find(place_.row, field->startColumn);
    FieldAttributes attributes = entry != nullptr ? entry->attributes : FieldAttributes{};
    if (askAttributes(terminal, *field, place_.row, attributes))
        state_.attributes.set(place_.row, field->startColumn, attributes);
}

void FieldMarker::rowRedrawn(Terminal& terminal) {
    if (!state_.marks.on) return;
    applyMarks(terminal, state_.marks, place_.row,
               marksOf(state_.row(place_.row).view(), place_.row, state_.mode, place_.viewFrom,
                       state_.attributes));
}

void clearFieldMarks(Terminal& terminal, EditorState& state) {
    if (!state.marks.on) return;
    state.marks.on = false;
    markRows(terminal, state, 1);
    removeLegend(terminal);
}

} // namespace korvante
