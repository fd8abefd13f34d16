#pragma once
// Field recognition: cuts one form row into literal chunks and fields.

#include <string_view>

#include "generator/form_item.h"

namespace korvante {

// row: the 132 characters of a form row; rowNumber: 1 to 20 (form line less 2);
// width: 80 in screen mode, 132 in report mode. The items tile columns 1 to width.
ScannedRow scanRow(std::string_view row, int rowNumber, int width);

} // namespace korvante
