#include "terminal/video_looks.h"

#include <array>

namespace korvante {

namespace {

// The attributes each mark prefers, best first: reverse video stands out most for numbers,
// underline is the usual look of a text to type.
constexpr std::array<unsigned, 5> numericOrder = {video::reverse, video::standout, video::underline,
                                                  video::dim, video::blink};
constexpr std::array<unsigned, 5> alphanumericOrder = {video::underline, video::dim, video::blink,
                                                       video::standout, video::reverse};

constexpr char numericGlyph = '#';
constexpr char alphanumericGlyph = '_';

// The first attribute of the order that the terminal has and no look took yet; 0 for none.
unsigned firstFree(const std::array<unsigned, 5>& order, unsigned distinct, unsigned taken) {
    for (unsigned a : order)
        if ((distinct & a) != 0 && (taken & a) == 0) return a;
    return 0;
}

} // namespace

MonoLooks monoLooks(unsigned distinct) {
    MonoLooks looks;
    // Bold as it always was, also where the terminal has no bold (it then shows nothing).
    looks.text.attributes = video::bold;
    unsigned taken = distinct & video::bold;
    if (const unsigned a = firstFree(numericOrder, distinct, taken)) {
        looks.numeric.attributes = a;
        taken |= a;
    } else {
        looks.numeric.glyph = numericGlyph;
    }
    if (const unsigned a = firstFree(alphanumericOrder, distinct, taken))
        looks.alphanumeric.attributes = a;
    else
        looks.alphanumeric.glyph = alphanumericGlyph;
    return looks;
}

bool numericPictureChar(unsigned char c) {
    return c == '9' || c == 'Z' || c == '.' || c == '-' || c == ',';
}

bool alphanumericPictureChar(unsigned char c) {
    return c == 'X';
}

} // namespace korvante
