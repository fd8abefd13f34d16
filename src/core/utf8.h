#pragma once
// Decoding one UTF-8 sequence, strictly: overlong forms, surrogates and code points above
// U+10FFFF are not UTF-8.

#include <cstddef>
#include <string_view>

namespace korvante {

enum class Utf8 {
    Valid,
    Invalid,
    Short, // a valid start that the bytes end in
};

// The UTF-8 sequence at the start of bytes (not empty): its length and code point when valid.
inline Utf8 decodeUtf8(std::string_view bytes, std::size_t& length, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
        codePoint = lead;
        return Utf8::Valid;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Utf8::Invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return Utf8::Short;
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (next < low || next > high) return Utf8::Invalid;
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    return Utf8::Valid;
}

} // namespace korvante
