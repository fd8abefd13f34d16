#pragma once
// How the cell attributes look on a terminal without colours. The form rows (and every other
// coloured text) are bold, as they always were there; the two marks of fields, red for numeric
// and magenta for alphanumeric fields (the painter's F12 marks, the field source dialog), each
// take a video attribute the terminal has and the other two looks lack. A terminal with too
// few attributes shows the picture characters of a field kind left without one as a glyph.
// Pure: the curses back-end asks the terminal's capabilities and draws what this decides.

namespace korvante {

// Video attributes, as bits.
namespace video {
constexpr unsigned bold = 1;
constexpr unsigned underline = 2;
constexpr unsigned reverse = 4;
constexpr unsigned dim = 8;
constexpr unsigned blink = 16;
constexpr unsigned standout = 32;
} // namespace video

struct Look {
    unsigned attributes = 0; // video bits
    char glyph = 0;          // shown instead of the kind's picture characters, or 0
    friend bool operator==(const Look&, const Look&) = default;
};

struct MonoLooks {
    Look text;         // every attribute but the normal one and the two marks
    Look numeric;      // the red mark
    Look alphanumeric; // the magenta mark
};

// distinct: the video bits of the attributes the terminal has that look different from each
// other (an attribute whose sequence is that of one before it in the order bold, underline,
// reverse, dim, blink, standout left out).
[[nodiscard]] MonoLooks monoLooks(unsigned distinct);

// Whether c is a picture character of a numeric field (9, Z, ".", "-", ",") or of an
// alphanumeric one (X): the characters a glyph stands in for.
[[nodiscard]] bool numericPictureChar(unsigned char c);
[[nodiscard]] bool alphanumericPictureChar(unsigned char c);

} // namespace korvante
