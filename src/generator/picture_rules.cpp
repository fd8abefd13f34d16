/*
 * Checks a painted picture and the record item derived from it, each on its own. Both return the
 * first problem they meet, so the order of the tests decides which one is reported.
 */
#include "generator/picture_rules.h"

#include <algorithm>
#include <cstdlib>

namespace korvante {

std::optional<CompileProblem> pictureProblem(std::string_view picture) {
    const auto minus = std::count(picture.begin(), picture.end(), '-');
    // An empty picture has no minus, so back() is not reached for it.
    if (minus > 1 || (minus == 1 && picture.back() != '-')) return CompileProblem::PictureSign;
    const auto point = picture.find('.');
    if (point != std::string_view::npos && picture.find('.', point + 1) != std::string_view::npos)
        return CompileProblem::PicturePoints;
    bool nine = false;
    for (char c : picture) {
        if (c == '9') nine = true;
        // The flag is not reset at the point, so 9.Z is reported here; Z.Z9 passes the loop and is
        // caught by the next test, while Z.Z passes both.
        if (c == 'Z' && nine) return CompileProblem::PictureZAfterNine;
    }
    if (point != std::string_view::npos && nine &&
        picture.find('Z', point) != std::string_view::npos)
        return CompileProblem::PictureZAfterPoint;
    // The limit of a numeric item; an edited picture may hold more digits.
    const bool onlyNines = picture.find_first_not_of('9') == std::string_view::npos;
    if (onlyNines && picture.size() > static_cast<std::size_t>(maxPictureDigits))
        return CompileProblem::PictureDigits;
    return std::nullopt;
}

std::optional<CompileProblem> recordItemProblem(const FormItem& field) {
    if (field.kind != ItemKind::Numeric) return std::nullopt;
    // The counts as FORMOUT8 writes them: two digits each.
    const int integer = std::abs(field.integerLength - field.commaCount) % 100;
    if (integer == 0) return CompileProblem::RecordNoInteger;
    if (field.decimalPlaces > 0) {
        const int decimals = field.decimalPlaces % 100;
        // 30 integer and 9 decimal digits make 39, one too many; 100 decimal places wrap to 0 and
        // are refused as well.
        if (decimals == 0 || integer + decimals > maxPictureDigits)
            return CompileProblem::RecordDigits;
    } else if (integer > maxPictureDigits) {
        return CompileProblem::RecordDigits;
    }
    return std::nullopt;
}

} // namespace korvante
