#pragma once
// The one rule for numeric pictures: what GnuCOBOL takes as a PICTURE string, and what it
// takes as the record item derived from one.

#include <optional>
#include <string_view>

#include "generator/compile_problem.h"
#include "generator/form_item.h"

namespace korvante {

// The most digits of a numeric item.
inline constexpr int maxPictureDigits = 38;

// Why GnuCOBOL rejects a numeric picture as painted (a 9 or Z, then 9, Z, "-", "." and ",")
// as a PICTURE string, in working storage and on a screen alike; nothing when it takes it.
// It rejects a "-" anywhere but at the end, a second "-" or ".", a Z after a 9 in front of
// the point, a Z behind the point when the picture holds a 9, and a plain run of more than
// 38 nines (an edited picture may hold more digits).
std::optional<CompileProblem> pictureProblem(std::string_view picture);
// The problem of the record item FORMOUT8 derives from a numeric field, if any.
std::optional<CompileProblem> recordItemProblem(const FormItem& field);

} // namespace korvante
