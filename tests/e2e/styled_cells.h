#pragma once
// The look of every cell of a styled capture (capture-pane -e): its colours and video
// attributes as one short text, so that tests compare looks without caring how a terminal
// type spells them. The types tried are the common ones of a Debian user.

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {

inline constexpr std::array<const char*, 5> commonTerminalTypes = {
    "xterm-256color", "screen-256color", "linux", "vt100", "rxvt-unicode"};

struct CellStyle {
    int foreground = -1; // -1 the default, else the colour number
    int background = -1;
    bool bold = false, dim = false, underline = false, blink = false, reverse = false;

    // Such as "fg1 bg0 bold": the parts that differ from the default look.
    std::string text() const {
        std::string s;
        if (foreground >= 0) s += "fg" + std::to_string(foreground) + " ";
        if (background >= 0) s += "bg" + std::to_string(background) + " ";
        if (bold) s += "bold ";
        if (dim) s += "dim ";
        if (underline) s += "underline ";
        if (blink) s += "blink ";
        if (reverse) s += "reverse ";
        if (!s.empty()) s.pop_back();
        return s;
    }
};

// Each captured line as 80 cell looks. A look set by the escape sequences holds until it is
// changed, also into the following lines; cells that the capture leaves out at the end of a
// line keep the last one.
inline std::vector<std::vector<std::string>> cellStyles(const TmuxSession::Lines& styled) {
    std::vector<std::vector<std::string>> out;
    CellStyle style;
    for (const auto& line : styled) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                const std::size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                const std::string params = line.substr(i + 2, end - i - 2);
                std::vector<int> ps;
                std::size_t from = 0;
                do {
                    const std::size_t to = params.find(';', from);
                    ps.push_back(std::atoi(params.substr(from, to - from).c_str()));
                    from = to == std::string::npos ? to : to + 1;
                } while (from != std::string::npos);
                for (std::size_t k = 0; k < ps.size(); ++k) {
                    const int p = ps[k];
                    if (p == 0) style = {};
                    if (p == 1) style.bold = true;
                    if (p == 2) style.dim = true;
                    if (p == 4) style.underline = true;
                    if (p == 5) style.blink = true;
                    if (p == 7) style.reverse = true;
                    if (p == 22) style.bold = style.dim = false;
                    if (p == 24) style.underline = false;
                    if (p == 25) style.blink = false;
                    if (p == 27) style.reverse = false;
                    if (p >= 30 && p <= 37) style.foreground = p - 30;
                    if (p == 39) style.foreground = -1;
                    if (p >= 40 && p <= 47) style.background = p - 40;
                    if (p == 49) style.background = -1;
                    if (p >= 90 && p <= 97) style.foreground = p - 90 + 8;
                    if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        (p == 38 ? style.foreground : style.background) = ps[k + 2];
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) cells.push_back(style.text());
            ++i;
        }
        while (cells.size() < 80) cells.push_back(style.text());
        out.push_back(cells);
    }
    return out;
}

} // namespace korvante::e2e
