#pragma once
// The picture a field gets on the screen of the screen dialect.

#include <cstddef>
#include <string>

#include "generator/form_item.h"

namespace korvante {

// The longest picture the screen dialect writes on one line.
inline constexpr std::size_t screenPictureRoom = 60;

struct ScreenPicture {
    std::string text;  // the PICTURE string: the painted picture, or X(nn)
    bool alphanumeric; // shown and entered as text
};

// An alphanumeric field: X(nn). A numeric field: its picture as painted; written with repeat
// counts (Z(4).Z(2)-) when it is longer than screenPictureRoom. A numeric picture that
// GnuCOBOL rejects (pictureProblem), or that is too long even so, becomes an alphanumeric
// item of the field's length, so that the program still compiles.
ScreenPicture screenPicture(const FormItem& field);

} // namespace korvante
