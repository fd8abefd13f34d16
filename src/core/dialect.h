#pragma once
// The COBOL a generation writes: the classic program of positional DISPLAY and ACCEPT
// statements, or a program that shows the form through a GnuCOBOL SCREEN SECTION.

#include <optional>
#include <string_view>

#include "core/screen_mode.h"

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

// The dialect a run takes when --dialect names none: the one the environment variable
// KORVANTE_DIALECT names (its value as getenv gives it), classic when it is unset or empty;
// nothing when it names no dialect.
inline std::optional<Dialect> defaultDialect(const char* environmentValue) {
    if (environmentValue == nullptr || *environmentValue == '\0') return Dialect::Classic;
    return parseDialect(environmentValue);
}

// The environment variable of the default dialect.
inline constexpr std::string_view dialectVariable = "KORVANTE_DIALECT";

// The dialect a form is generated in: a report-mode form has no screen to write, so it is
// classic whichever dialect was chosen.
inline Dialect generatedDialect(ScreenMode mode, Dialect chosen) {
    return mode == ScreenMode::Screen ? chosen : Dialect::Classic;
}

} // namespace korvante
