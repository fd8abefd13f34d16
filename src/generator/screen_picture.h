#pragma once
// The picture a field gets on the screen of the screen dialect, and the test that decides
// whether a numeric picture as painted can be used there at all.

#include <cstddef>
#include <string>
#include <string_view>

#include "generator/form_item.h"

namespace korvante {

// Whether GnuCOBOL takes a numeric picture as painted on a form (a 9 or Z followed by 9, Z,
// "-", "." and ",") as a PICTURE string. It rejects a "-" anywhere but at the end, a second
// "-" or ".", a Z after a 9 in front of the point, a Z behind the point when the picture
// holds a 9, and a plain run of more than 38 nines. Any other character gives false.
bool pictureCompiles(std::string_view picture);

// The longest picture the screen dialect writes on one line.
inline constexpr std::size_t screenPictureRoom = 60;

struct ScreenPicture {
    std::string text;  // the PICTURE string: the painted picture, or X(nn)
    bool alphanumeric; // shown and entered as text
};

// An alphanumeric field: X(nn). A numeric field: its picture as painted; written with repeat
// counts (Z(4).Z(2)-) when it is longer than screenPictureRoom. A numeric picture that
// GnuCOBOL rejects, or that is too long even so, becomes an alphanumeric item of the
// field's length, so that the program still compiles.
ScreenPicture screenPicture(const FormItem& field);

} // namespace korvante
