#pragma once
// The painter's attributes dialog (F11 or Ctrl-A in a line entry): the attributes of the field
// under the cursor, one question per attribute on lines 23 to 25. Enter keeps the value shown
// (or takes the one typed) and goes to the next question, F9 goes back one, Esc (or Enter at
// the last question) keeps them all for the form; a blank answer clears the attribute. Lines
// 23 to 25 and the cursor are given back exactly as they were.

#include <string_view>

#include "core/field_attributes.h"
#include "generator/form_item.h"
#include "terminal/terminal.h"

namespace korvante {

// Asks every attribute of field (on form line `line`), starting from attributes; true when
// they were kept (Esc or the last Enter), with attributes set to the answers.
bool askAttributes(Terminal& terminal, const FormItem& field, int line,
                   FieldAttributes& attributes);

// Shows text on line 24 until Enter, Esc or a function key, then gives lines 23 to 25 back.
void showAttributesNote(Terminal& terminal, std::string_view text);

namespace editor_text {
inline constexpr std::string_view noFieldHere =
    "No field under the cursor (F11 or Ctrl-A sets the attributes of a field)";
} // namespace editor_text

} // namespace korvante
