/*
 * Reads the cell grid out as text, tests runs of attributes and scrolls the grid by one line.
 */
#include "terminal/screen.h"

namespace korvante {

std::string Screen::line(int line) const {
    std::string out;
    out.reserve(cols);
    for (int c = 1; c <= cols; ++c) out.push_back(static_cast<char>(at(line, c).ch));
    return out;
}

std::string Screen::text() const {
    std::string out;
    for (int l = 1; l <= rows; ++l) {
        out += line(l);
        out.push_back('\n');
    }
    return out;
}

bool Screen::hasAttribute(int line, int col, int length, unsigned char a) const {
    for (int i = 0; i < length; ++i) {
        int idx = (line - 1) * cols + (col - 1) + i;
        if (idx < 0 || idx >= rows * cols || cell(idx).attr != a) return false;
    }
    return true;
}

void Screen::scrollUp() {
    // Ascending order matters: each source lies 80 cells ahead and is read before it is
    // overwritten.
    for (int i = 0; i < (rows - 1) * cols; ++i)
        cells_[static_cast<std::size_t>(i)] = cells_[static_cast<std::size_t>(i + cols)];
    for (int i = (rows - 1) * cols; i < rows * cols; ++i)
        cells_[static_cast<std::size_t>(i)] = Cell{};
}

} // namespace korvante
