#pragma once
// The two views of the painted form rows, and the editor's ruler and help lines.

#include <string_view>

#include "form/painted_form.h"
#include "terminal/terminal.h"

namespace korvante {

namespace editor_text {
inline constexpr std::string_view ruler =
    "....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8";
inline constexpr std::string_view leftHelp =
    "F9 Up    F10 Down    F1 Quit    Esc Exit    F5 Insert    F6 Delete    F3/F4 Pick";
inline constexpr std::string_view leftPickHelp =
    "F9=Up F10=Down F1=Quit  Esc=Exit  F5=Insert F6=Delete  F3=Move F4=Copy F2=Cancel";
inline constexpr std::string_view rightHelp =
    "F9 Up      F10 Down     F8 LeftSide      F5 Insert      F6 Delete     F3/F4 Pick";
inline constexpr std::string_view rightPickHelp =
    "F9-Up  F10-Down  F8-Left Side  F5-Insert  F6-Delete  F3-Move F4-Copy F2-Cancel  ";
} // namespace editor_text

// Redraw rows 3 to the line count (at least row 3) from form column 1, then the left help
// line (the pick line while a pick is pending).
void showLeftView(Terminal& terminal, const PaintedForm& form);
// The same from form column 53, with the right help line.
void showRightView(Terminal& terminal, const PaintedForm& form);

} // namespace korvante
