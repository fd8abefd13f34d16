#pragma once
// The 23 rows of a form from a few numbered lines.

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "library/form_record.h"

namespace korvante::test_support {

using Rows = std::array<FormRow, 23>;

inline Rows rowsWith(std::initializer_list<std::pair<int, std::string>> lines) {
    Rows rows;
    for (const auto& [n, text] : lines) rows[static_cast<std::size_t>(n - 1)].assign(text);
    return rows;
}

} // namespace korvante::test_support
