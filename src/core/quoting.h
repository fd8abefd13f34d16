#pragma once
// File names and other arguments as messages show them, so that a name with spaces, quotes,
// newlines or escape sequences reaches the terminal as text a shell would read back, never
// as raw control bytes.

#include <string>
#include <string_view>

namespace korvante {

// The name as the shell would read it back: 'a b', 'it'\''s', or $'a\nb' when it holds
// control bytes or bytes that are not UTF-8 (those as \xHH).
std::string quotedName(std::string_view name);

// The name where a message starts with it ("NAME: reason", "NAME:LINE: reason"): as it is when
// it holds only letters, digits and . _ - / + , @ % = : ^ (or other printable UTF-8), else
// quoted as quotedName quotes it.
std::string shownName(std::string_view name);

// The text with every control byte, DEL and byte that is not printable UTF-8 written as \xHH,
// for one line of a message.
std::string withoutControls(std::string_view text);

} // namespace korvante
