#pragma once
// What the classic dialect's entry of a numeric field cannot take. Its accept routine accepts
// straight into the record item that FORMOUT8 declares, and GnuCOBOL's positional ACCEPT of a
// numeric item takes digits over the digits shown: no sign, no decimal point, and for a packed
// or binary item only as many positions as the item has bytes. The classic modules stay as
// they are; the generation notes each such field and that the screen dialect takes it.

#include <optional>
#include <string>

#include "generator/form_item.h"

namespace korvante {

// The reason of the note of a numeric input field whose record item FORMOUT8 writes itself
// (no copylib), such as "ZZZZ.ZZ-: 4 digits, no sign or point; screen dialect takes it" (the
// positions the entry opens, and what it cannot take); nothing for a field the classic entry takes
// as typed (an unsigned integer, PIC 9(n)).
std::optional<std::string> classicEntryNote(const FormItem& field);

} // namespace korvante
