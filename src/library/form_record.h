#pragma once
// One form: the 6-character name (the key) and 23 lines of 132 characters; 3042 bytes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/fixed_text.h"

namespace korvante {

using FormName = Fixed<6>;
using FormRow = Fixed<132>;

struct FormRecord {
    static constexpr std::size_t size = 6 + 23 * 132;

    FormName name;
    std::array<FormRow, 23> lines; // lines[0] is form line 1

    FormRow& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    const FormRow& line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }
    // All 23 lines are spaces.
    bool blank() const;

    std::string encode() const;
    // Exactly `size` bytes, or nothing.
    static std::optional<FormRecord> decode(std::string_view bytes);

    friend bool operator==(const FormRecord&, const FormRecord&) = default;
};

} // namespace korvante
