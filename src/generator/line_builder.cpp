/*
 * Fills one 80-column record from left to right. The appending methods all end in literal, which
 * cuts the text, overwrites spaces of the same length so that the record keeps its 80 characters,
 * and advances next_.
 */
#include "generator/line_builder.h"

#include <algorithm>
#include <cassert>

#include "core/fixed_text.h"

namespace korvante {

LineBuilder::LineBuilder() : line_(lineWidth, ' ') {}

LineBuilder& LineBuilder::literal(std::string_view text) {
    if (full_) return *this;
    // Columns count from 1, so at column 79 there is room for 80 + 1 - 79 = 2 characters. A piece
    // that fits exactly leaves next_ at 81 without setting full_; a cut sets it.
    int room = lineWidth + 1 - next_;
    int len = static_cast<int>(text.size());
    if (len > room) {
        len = room;
        full_ = true;
    }
    line_.replace(static_cast<std::size_t>(next_ - 1), static_cast<std::size_t>(len),
                  text.substr(0, static_cast<std::size_t>(len)));
    next_ += len;
    return *this;
}

LineBuilder& LineBuilder::value(std::string_view v) {
    return literal(v);
}

LineBuilder& LineBuilder::trimmed(std::string_view v) {
    return literal(korvante::trimmed(v));
}

LineBuilder& LineBuilder::upTo(std::string_view v, char delimiter) {
    return literal(korvante::upTo(v, delimiter));
}

LineBuilder& LineBuilder::periodIfRoom() {
    if (!full_ && next_ <= lineWidth) literal(".");
    return *this;
}

LineBuilder& LineBuilder::placeAt(int column, std::string_view text) {
    assert(column >= textStartColumn && column <= lineWidth && "text area is columns 7-80");
    if (full_) return *this;
    if (column < textStartColumn) column = textStartColumn;
    if (column > lineWidth) {
        full_ = true;
        return *this;
    }
    // The column may lie before next_: the new text then overwrites what stands there, and
    // whatever lies beyond it stays.
    next_ = column;
    return literal(text);
}

bool isLongRun(std::string_view text) {
    return text.size() >= 8 &&
           std::all_of(text.begin(), text.end(), [&](char c) { return c == text.front(); });
}

std::string quotedLiteral(std::string_view text) {
    const bool hasQuote = text.find('"') != std::string_view::npos;
    const bool hasApostrophe = text.find('\'') != std::string_view::npos;
    if (hasQuote && !hasApostrophe) return "'" + std::string(text) + "'";
    std::string out = "\"";
    // Reached with both marks, with apostrophes alone or with neither. The text 5" o'clock becomes
    // "5"" o'clock", its apostrophe untouched.
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string LineBuilder::at7(std::string_view text) {
    return LineBuilder().literal(text).str();
}

} // namespace korvante
