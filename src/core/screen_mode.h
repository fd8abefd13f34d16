#pragma once
// Screen mode or report mode: how wide a form is edited and generated.

namespace korvante {

// Screen mode edits and generates 80 columns; report mode 132.
enum class ScreenMode {
    Screen,
    Report
};

inline int workingWidth(ScreenMode m) {
    return m == ScreenMode::Screen ? 80 : 132;
}

} // namespace korvante
