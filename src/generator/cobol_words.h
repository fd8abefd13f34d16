#pragma once
// COBOL words: what is one, which ones GnuCOBOL reserves where a generated program names
// something, and the user-defined words of a skeleton.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvante {

// Where a name stands in the generated program; reserved words differ by place.
enum class NamePlace : unsigned {
    File = 1,
    Data = 2,
    Program = 4,
    Screen = 8 // a record item that a screen item of the screen dialect enters (USING)
};

// A COBOL word: letters, digits and hyphens, 1 to 31 characters, at least one letter, no
// hyphen first or last.
bool isCobolWord(std::string_view word);
// The word is one GnuCOBOL rejects as a name in that place: a reserved word in any case, or
// as the program name also an identifier of the C code cobc makes, in its exact case.
bool isReservedWord(std::string_view word, NamePlace place);
// Only the first of those: a reserved word of COBOL in that place.
bool isCobolReservedWord(std::string_view word, NamePlace place);

// The user-defined words of a skeleton, upper case: every COBOL word outside comments,
// literals and INSERT directives that is not reserved. The generated names must not repeat
// them.
std::vector<std::string> skeletonNames(std::span<const std::string> skeletonLines);

// The word in upper case (ASCII letters only).
std::string upperWord(std::string_view word);

} // namespace korvante
