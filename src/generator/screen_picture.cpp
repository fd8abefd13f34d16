#include "generator/screen_picture.h"

#include <algorithm>

#include "core/fixed_text.h"

namespace korvante {

namespace {

constexpr std::size_t maxDigits = 38;

std::string alphanumericPicture(int length) {
    return "X(" + twoDigits(static_cast<unsigned>(length)) + ")";
}

// Runs of five or more 9, Z or "," written as c(n), which says the same and is shorter.
std::string withRepeatCounts(std::string_view picture) {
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

bool pictureCompiles(std::string_view picture) {
    if (picture.empty() || (picture.front() != '9' && picture.front() != 'Z')) return false;
    if (picture.find_first_not_of("9Z-.,") != std::string_view::npos) return false;
    // A sign stands only at the end, once.
    const std::size_t minus = picture.find('-');
    if (minus != std::string_view::npos && minus != picture.size() - 1) return false;
    const std::string_view body = picture.substr(0, std::min(minus, picture.size()));
    const std::size_t point = body.find('.');
    if (point != std::string_view::npos && body.find('.', point + 1) != std::string_view::npos)
        return false;
    const std::string_view before = body.substr(0, std::min(point, body.size()));
    const std::string_view after = point == std::string_view::npos ? "" : body.substr(point + 1);
    const std::size_t firstNine = before.find('9');
    if (firstNine != std::string_view::npos &&
        before.find('Z', firstNine) != std::string_view::npos)
        return false;
    if (after.find('Z') != std::string_view::npos && body.find('9') != std::string_view::npos)
        return false;
    const bool onlyNines = picture.find_first_not_of('9') == std::string_view::npos;
    return !onlyNines || picture.size() <= maxDigits;
}

ScreenPicture screenPicture(const FormItem& field) {
    if (field.kind == ItemKind::Alphanumeric || !pictureCompiles(field.text))
        return {alphanumericPicture(field.length()), true};
    if (field.text.size() <= screenPictureRoom) return {field.text, false};
    std::string shorter = withRepeatCounts(field.text);
    if (shorter.size() <= screenPictureRoom) return {std::move(shorter), false};
    return {alphanumericPicture(field.length()), true};
}

} // namespace korvante
