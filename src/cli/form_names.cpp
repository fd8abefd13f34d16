/*
 * Converts six-byte form names to text for the command line and for file names, and converts both
 * kinds of text back. The writers first drop the trailing spaces, then escape the bytes their
 * medium could misread. The command line reader turns typed runs into code page 437 codes, takes
 * escapes as raw bytes and reports an error text for what it refuses. The file name reader decodes
 * and then checks itself against the writer, so a change to what one writes also changes what the
 * other accepts.
 */
#include "cli/form_names.h"

#include <cstdio>

#include "core/cp437.h"
#include "core/utf8.h"

namespace korvante::cli {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// The parameter is unsigned because a negative char would index outside the table. The digits are
// capitals, and nameOfFileName relies on that: it accepts "%2F" but not "%2f".
std::string hexByte(unsigned char byte) {
    return {hexDigits[byte >> 4], hexDigits[byte & 0xF]};
}

// Gives -1 for anything but a hexadecimal digit, so callers test both digits before they combine
// them.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The result points into name, which must outlive it. For six spaces find_last_not_of gives npos,
// npos + 1 wraps to 0 and the view is empty; both writers handle that case separately.
std::string_view withoutPadding(const FormName& name) {
    std::string_view bytes = name.view();
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
}

// The code points of valid UTF-8 text, or nothing.
std::optional<std::u32string> utf8CodePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        char32_t c = 0;
        // One bad sequence rejects the whole text, so typedBytes never mixes converted characters
        // with raw bytes in one run.
        if (decodeUtf8(text.substr(i), length, c) != Utf8::Valid) return std::nullopt;
        out.push_back(c);
        i += length;
    }
    return out;
}

// A character as messages name it: itself in quotes and its code point, U+20AC.
std::string characterName(char32_t c) {
    std::string utf8;
    // There is no branch for one byte, as typedBytes handles characters below 0x80 before it asks
    // for a name. U+20AC takes the middle branch: 0xE2, 0x82, then 0xAC from the shared last step.
    if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "\"" + utf8 + "\" (" + code + ")";
}

// Typed text as the painter stores typed keys: UTF-8 whose characters all have code page 437
// codes gives those codes; other bytes stay bytes. A character of valid UTF-8 text that has
// no code could never be typed in the painter: refused, with the character named in error.
std::optional<std::string> typedBytes(std::string_view text, std::string& error) {
    auto points = utf8CodePoints(text);
    if (!points) return std::string(text);
    std::string out;
    for (char32_t c : *points) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        auto code = unicodeToCp437(c);
        if (!code) {
            error = characterName(c) + " is not a character of code page 437 (a byte is " +
                    "written \\xHH)";
            return std::nullopt;
        }
        out += static_cast<char>(*code);
    }
    return out;
}

// A "%" is not plain, so in a finished file name it always starts an escape. Small letters are not
// plain either: "a" becomes "%61" and cannot collide with "A" where case is ignored.
bool plainInFileName(unsigned char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (c == '-' && !first);
}

} // namespace

std::string commandLineName(const FormName& name) {
    const std::string_view bytes = withoutPadding(name);
    // An empty argument would be easy to lose in a shell; one escaped space reads back as six,
    // because the reader trims it and pads again.
    if (bytes.empty()) return "\\x20";
    std::string out;
    out.reserve(bytes.size());
    bool leading = true;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // A "-" first would read as an option.
        const bool first = out.empty();
        // Updated before the test below, so it still holds for each space at the front and stays
        // false after the first other byte. The name " -A" gives "\x20-A": the "-" is no longer
        // first in the output and needs no escape.
        leading = leading && c == ' ';
        if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c > 0x7E || leading || (first && c == '-'))
            out += "\\x" + hexByte(c);
        else
            out += ch;
    }
    return out;
}

NameReading readCommandLineName(std::string_view argument) {
    const std::string shown = "\"" + std::string(argument) + "\"";
    // Escapes give bytes as they are; the text between them is read as typed.
    std::string bytes;
    std::string text;
    std::string error;
    // Converts the pending run and appends it to bytes. It has to run before each escape and once
    // after the loop, or the bytes would come out in the wrong order or the last run would be
    // lost.
    auto typed = [&] {
        const auto typedText = typedBytes(text, error);
        text.clear();
        if (!typedText) return false;
        bytes += *typedText;
        return true;
    };
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '\\') {
            text += argument[i];
            continue;
        }
        if (!typed()) return {std::nullopt, shown + ": " + error};
        if (i + 1 < argument.size() && argument[i + 1] == '\\') {
            bytes += '\\';
            i += 1;
        } else if (i + 3 < argument.size() && argument[i + 1] == 'x' &&
                   hexValue(argument[i + 2]) >= 0 && hexValue(argument[i + 3]) >= 0) {
            // "\x99" gives 9 * 16 + 9 = 153, stored as it is and never looked up as a character.
            bytes += static_cast<char>(hexValue(argument[i + 2]) * 16 + hexValue(argument[i + 3]));
            i += 3;
        } else {
            return {std::nullopt,
                    shown + ": a backslash in a form name is written \\\\ and a byte \\xHH"};
        }
    }
    if (!typed()) return {std::nullopt, shown + ": " + error};
    bytes.erase(bytes.find_last_not_of(' ') + 1); // npos + 1 is 0: all spaces
    // Measured after conversion and trimming: KÖLN typed in UTF-8 is 5 bytes but counts as 4, and
    // surplus trailing spaces do no harm.
    if (bytes.size() > FormName::size())
        return {std::nullopt, shown + ": a form name has at most 6 characters"};
    return {FormName(bytes), {}};
}

std::string fileNameOf(const FormName& name) {
    const std::string_view bytes = withoutPadding(name);
    if (bytes.empty()) return "%20";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (plainInFileName(c, i == 0))
            out += bytes[i];
        else
            out += "%" + hexByte(c);
    }
    return out;
}

std::optional<FormName> nameOfFileName(std::string_view fileName) {
    std::string bytes;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        if (fileName[i] == '%' && i + 2 < fileName.size() && hexValue(fileName[i + 1]) >= 0 &&
            hexValue(fileName[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(fileName[i + 1]) * 16 + hexValue(fileName[i + 2]));
            i += 2;
        } else {
            // A "%" without two digits after it is kept here and refused below, since fileNameOf
            // writes that byte as "%25".
            bytes += fileName[i];
        }
    }
    if (bytes.size() > FormName::size()) return std::nullopt;
    // Only the one spelling fileNameOf gives stands for a name.
    FormName name(bytes);
    // Refuses other spellings of a name, such as "abc", "%41" for "A", a trailing "%20" after
    // other characters, or an empty text.
    if (fileNameOf(name) != fileName) return std::nullopt;
    return name;
}

} // namespace korvante::cli
