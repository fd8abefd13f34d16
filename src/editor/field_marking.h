#pragma once
// The painter's field marking. F12 or Ctrl-F in a line entry shows over the form rows what the
// generator will take as fields, numeric fields in red and alphanumeric fields in magenta (the
// colours the field source dialog marks fields in), with a legend of the two on line 25. The
// rows are cut by the generator's own row scanner; the row being typed is cut again after
// every key, the other rows when an entry starts. A second press gives every cell back what
// it showed before. While marking is off nothing here writes to the screen.

#include <cstddef>
#include <string_view>

#include "editor/editor_state.h"
#include "terminal/terminal.h"

namespace korvante {

// Where a line entry of the painter stands.
struct EntryPlace {
    int row = 3;                // screen line, which is also the form line: 3 to 22
    int column = 1;             // screen column of the entry field
    std::size_t fromColumn = 1; // form column of its first cell
    std::size_t width = 80;
    std::size_t viewFrom = 1; // form column shown at screen column 1: 1 or 53
};

// The marker of one line entry, handed to Terminal::accept.
class FieldMarker final : public EntryMarker {
public:
    // While marking is on, brings the marks of the form and the legend up to date: the view
    // may have been redrawn since the last entry.
    FieldMarker(Terminal& terminal, EditorState& state, EntryPlace place);

    // The row cut again with the entry's value in place of its segment.
    void shown(Terminal& terminal, std::string_view value) override;
    void toggle(Terminal& terminal) override;
    // The attributes dialog for the field under the cursor.
    void attributes(Terminal& terminal, std::string_view value, int cursor) override;
    // After the entry, once its segment has been drawn again from the screen copy.
    void rowRedrawn(Terminal& terminal);

private:
    EditorState& state_;
    EntryPlace place_;
};

// Takes every mark and the legend off and switches marking off: the painter ends.
void clearFieldMarks(Terminal& terminal, EditorState& state);

namespace editor_text {
inline constexpr std::string_view markingLegend = "F12 Fields: ";
inline constexpr std::string_view markingNumeric = "numeric";
inline constexpr std::string_view markingAlphanumeric = "alphanumeric";
} // namespace editor_text

} // namespace korvante
