/*
 * Turns raw bytes into text for a message, either quoted in a shell form, quoted just when the
 * name needs it, or with odd bytes escaped and no quotes added. The three public functions scan
 * from left to right and share printableUtf8: a sequence it accepts is taken whole, and a byte
 * that is neither accepted there nor printable ASCII ends up as an escape. shownName hands what it
 * cannot show plainly to quotedName, so quoting has one set of rules.
 */
#include "core/quoting.h"

#include <cstdio>

namespace korvante {

namespace {

// The length of the valid UTF-8 sequence of a printable character (U+00A0 and above) at the
// start of text, or 0.
std::size_t printableUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so text must not be empty; the callers ask while i is below
    // the size.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        point = (point << 6) | (byte(i) & 0x3Fu);
    }
    // The smallest code point that needs a sequence of each length, indexed by length. A lower one
    // is an overlong form: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    // C1 controls and the line and paragraph separators move the cursor too.
    if (point < 0xA0 || point == 0x2028 || point == 0x2029) return 0;
    return length;
}

bool plainAscii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._-/+,@%=:^").find(c) != std::string_view::npos;
}

std::string hex(unsigned char byte) {
    // Four characters and the ending zero: 0x1B becomes \x1B.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

} // namespace

std::string quotedName(std::string_view name) {
    // The first pass picks the form, because plain single quotes have no escapes and could not
    // show a control byte.
    bool controls = false;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c < 0x7F) {
            ++i;
        } else if (const std::size_t n = printableUtf8(name.substr(i)); n != 0) {
            i += n;
        } else {
            controls = true;
            break;
        }
    }
    std::string out;
    if (!controls) {
        out = "'";
        // A quote cannot stand inside single quotes, so it closes them, adds \' and opens them
        // again.
        for (char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    out = "$'";
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = printableUtf8(name.substr(i)); n != 0) {
            out.append(name.substr(i, n));
            i += n;
        } else {
            out += hex(c);
            ++i;
        }
    }
    return out + "'";
}

std::string shownName(std::string_view name) {
    // An empty name would vanish from the message, so it is quoted and shows as ''.
    bool plain = !name.empty();
    for (std::size_t i = 0; plain && i < name.size();) {
        if (plainAscii(name[i])) {
            ++i;
        } else if (const std::size_t n = printableUtf8(name.substr(i)); n != 0) {
            i += n;
        } else {
            plain = false;
        }
    }
    return plain ? std::string(name) : quotedName(name);
}

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (const std::size_t n = printableUtf8(text.substr(i)); n != 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // One byte is escaped and the scan resumes at the next, so FF C3 A9 gives \xFF and
            // then U+00E9 whole.
            out += hex(byte);
            ++i;
        }
    }
    return out;
}

} // namespace korvante
