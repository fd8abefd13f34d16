/*
 * Converts a form to and from its fixed-width record, the name followed by the 23 lines without
 * separators.
 */
#include "library/form_record.h"

namespace korvante {

bool FormRecord::blank() const {
    for (const auto& row : lines)
        if (!row.blank()) return false;
    return true;
}

std::string FormRecord::encode() const {
    std::string out;
    out.reserve(size);
    out.append(name.view());
    for (const auto& row : lines) out.append(row.view());
    return out;
}

std::optional<FormRecord> FormRecord::decode(std::string_view bytes) {
    if (bytes.size() != size) return std::nullopt;
    FormRecord r;
    r.name.assign(bytes.substr(0, FormName::size()));
    // Line i starts at 6 + i * 132, so lines[1] is read from byte 138; the size check above keeps
    // each slice inside the record.
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        r.lines[i].assign(bytes.substr(FormName::size() + i * FormRow::size(), FormRow::size()));
    return r;
}

} // namespace korvante
