#pragma once
// The 25 x 80 screen model: cells of an 8-bit character (code page 437) and an attribute,
// like the PC text buffer, plus the cursor. Every Terminal operation and direct video write
// changes this model; a back-end only renders it.

#include <array>
#include <string>
#include <string_view>

namespace korvante {

namespace attr {
constexpr unsigned char normal = 0x07;  // the terminal's normal colours
constexpr unsigned char red = 0x04;     // unmarked field during generation
constexpr unsigned char magenta = 0x05; // marked field during generation
constexpr unsigned char brown = 0x06;   // form rows in the editor, the banner
} // namespace attr

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = attr::normal;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
public:
    static constexpr int rows = 25;
    static constexpr int cols = 80;

    // Lines and columns count from 1.
    const Cell& at(int line, int col) const { return cells_[index(line, col)]; }
    void put(int line, int col, unsigned char ch, unsigned char attribute) {
        cells_[index(line, col)] = Cell{ch, attribute};
    }
    // Cell by index 0 .. rows*cols-1 (row-major).
    const Cell& cell(int i) const { return cells_[static_cast<std::size_t>(i)]; }
    Cell& cell(int i) { return cells_[static_cast<std::size_t>(i)]; }

    // The 80 characters of a line, and of the whole screen joined by newlines.
    std::string line(int line) const;
    std::string text() const;
    // Whether every cell from (line, col) for length cells has attribute a.
    bool hasAttribute(int line, int col, int length, unsigned char a) const;

    void clear() { cells_.fill(Cell{}); }
    // Scroll lines 2..25 up one line and blank line 25.
    void scrollUp();

    int cursorLine = 1;
    int cursorCol = 1;

    friend bool operator==(const Screen&, const Screen&) = default;

private:
    static std::size_t index(int line, int col) {
        return static_cast<std::size_t>((line - 1) * cols + (col - 1));
    }
    std::array<Cell, rows * cols> cells_{};
};

} // namespace korvante
