/*
 * Picks the picture by early returns, going from the painted text to a shortened form and last to
 * X(nn), which gives up numeric editing.
 */
#include "generator/screen_picture.h"

#include "core/fixed_text.h"
#include "generator/picture_rules.h"

namespace korvante {

namespace {

std::string alphanumericPicture(int length) {
    return "X(" + twoDigits(static_cast<unsigned>(length)) + ")";
}

// Runs of five or more 9, Z or "," written as c(n), which says the same and is shorter.
std::string withRepeatCounts(std::string_view picture) {
    // ZZZZZZ.99 becomes Z(6).99, while a run of four stays as it is, since 9(4) is no shorter than
    // 9999.
    std::string out;
    for (std::size_t i = 0; i < picture.size();) {
        std::size_t j = i;
        while (j < picture.size() && picture[j] == picture[i]) ++j;
        const std::size_t run = j - i;
        if (run >= 5 && picture[i] != '-' && picture[i] != '.')
            out += std::string(1, picture[i]) + "(" + std::to_string(run) + ")";
        else
            out.append(run, picture[i]);
        i = j;
    }
    return out;
}

} // namespace

ScreenPicture screenPicture(const FormItem& field) {
    // pictureProblem is asked before any length test, so a rejected picture is never shortened and
    // returned as numeric.
    if (field.kind == ItemKind::Alphanumeric || pictureProblem(field.text))
        return {alphanumericPicture(field.length()), true};
    if (field.text.size() <= screenPictureRoom) return {field.text, false};
    std::string shorter = withRepeatCounts(field.text);
    if (shorter.size() <= screenPictureRoom) return {std::move(shorter), false};
    return {alphanumericPicture(field.length()), true};
}

} // namespace korvante
