#pragma once
// The COBOL a generation writes: the classic program of positional DISPLAY and ACCEPT
// statements, or a program that shows the form through a GnuCOBOL SCREEN SECTION.

#include <optional>
#include <string_view>

#include "core/session.h"

namespace korvante {

enum class Dialect {
    Classic,
    Screen
};

// "classic" or "screen", as the option --dialect takes it.
inline std::string_view dialectName(Dialect d) {
    return d == Dialect::Screen ? "screen" : "classic";
}

// The dialect of that name; nothing for any other text.
inline std::optional<Dialect> parseDialect(std::string_view name) {
    if (name == "classic") return Dialect::Classic;
    if (name == "screen") return Dialect::Screen;
    return std::nullopt;
}

// The dialect a form is generated in: a report-mode form has no screen to write, so it is
// classic whichever dialect was chosen.
inline Dialect generatedDialect(ScreenMode mode, Dialect chosen) {
    return mode == ScreenMode::Screen ? chosen : Dialect::Classic;
}

} // namespace korvante
