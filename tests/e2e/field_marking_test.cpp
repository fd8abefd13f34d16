#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_steps.h"
#include "e2e/styled_cells.h"

namespace korvante::e2e {
namespace {

// The foreground colour of every cell of a styled capture (capture-pane -e), a letter a cell:
// "d" the terminal's default, "0" to "7" the colours 30 to 37. A colour set by the escape
// sequences holds until it is changed, also into the following lines.
std::vector<std::string> foregrounds(const TmuxSession::Lines& styled) {
    std::vector<std::string> out;
    char colour = 'd';
    for (const auto& line : styled) {
        std::string cells;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                const std::size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                std::string params = line.substr(i + 2, end - i - 2);
                std::size_t from = 0;
                do {
                    const std::size_t to = params.find(';', from);
                    const int p = std::atoi(params.substr(from, to - from).c_str());
                    if (p == 0 || p == 39) colour = 'd';
                    if (p >= 30 && p <= 37) colour = static_cast<char>('0' + p - 30);
                    from = to == std::string::npos ? to : to + 1;
                } while (from != std::string::npos);
                i = end + 1;
                continue;
            }
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) cells += colour;
            ++i;
        }
        // Trailing cells that the capture leaves out keep the colour last set.
        if (cells.size() < 80) cells.append(80 - cells.size(), colour);
        out.push_back(cells);
    }
    return out;
}

// The colours of a row: base for every cell, red (1) under "N", magenta (5) under "A".
std::string coloured(char base, std::string_view marks) {
    std::string out(80, base);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == 'N') out[i] = '1';
        if (marks[i] == 'A') out[i] = '5';
    }
    return out;
}

constexpr std::string_view row3 = " Name:XXXX  Code 99XX  Qty 999  Ref XXXX";
constexpr std::string_view marks3 = "                 NN        NNN      AAAA";
constexpr std::string_view legend = "F12 Fields: numeric alphanumeric";

TEST(FieldMarkingE2E, F12ShowsTheFieldsInTheirColoursAndASecondPressTakesThemOff) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenuFirstStart(t);
    openForm(t, "CUST", "CUST   -- NEW");
    t.sendText(row3);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();
    const auto before = t.captureStyled();
    EXPECT_EQ(t.line(25), at(1, ""));

    t.sendKeys("F12");
    ASSERT_TRUE(t.waitFor(25, 1, legend)) << t.screenDump();
    auto colours = foregrounds(t.captureStyled());
    ASSERT_GE(colours.size(), 25u);
    // The fields in red and magenta; Name:XXXX and the XX of 99XX stay brown (yellow) text.
    EXPECT_EQ(colours[2], coloured('3', marks3));
    EXPECT_EQ(colours[24].substr(0, 32), "dddddddddddd1111111d555555555555");
    EXPECT_EQ(t.line(3), at(1, row3));
    EXPECT_EQ(t.cursor(), (std::pair{4, 1}));

    // The second press gives back the screen as it was, colours and all.
    t.sendKeys("F12");
    EXPECT_TRUE(t.waitForStyled(before)) << t.screenDump();
    EXPECT_EQ(t.cursor(), (std::pair{4, 1}));

    // Ctrl-F does the same, and the row being typed is marked as it is typed.
    t.sendKeys("C-f");
    ASSERT_TRUE(t.waitFor(25, 1, legend)) << t.screenDump();
    t.sendText(" Tel 99 X");
    ASSERT_TRUE(t.waitForCursor(4, 10)) << t.screenDump();
    colours = foregrounds(t.captureStyled());
    EXPECT_EQ(colours[3].substr(0, 9), "ddddd11d5");
    EXPECT_EQ(colours[2], coloured('3', marks3));
    t.sendText("9");
    ASSERT_TRUE(t.waitForCursor(4, 11)) << t.screenDump();
    colours = foregrounds(t.captureStyled());
    EXPECT_EQ(colours[3].substr(0, 10), "ddddd11ddd"); // X9 is text
    t.sendKeys("C-f");
    ASSERT_TRUE(t.waitFor(25, 1, std::string(legend.size(), ' '))) << t.screenDump();
    colours = foregrounds(t.captureStyled());
    EXPECT_EQ(colours[2].substr(0, 40), std::string(40, '3'));
    EXPECT_EQ(colours[3].substr(0, 10), std::string(10, 'd'));

    backOut(t);
    quit(t);
}

// On each common terminal type, with colours or without (vt100: bold, underline, reverse), the
// numeric fields, the alphanumeric fields and the literal text of a row each have a look of
// their own while the marks are on; the legend shows each kind in its look; the second press
// gives back the unmarked screen, whose rows all have the one look of literal text.
TEST(FieldMarkingE2E, TheThreeKindsLookDifferentOnEveryCommonTerminalType) {
    KORVANTE_REQUIRE_TMUX();
    for (const char* term : commonTerminalTypes) {
        SCOPED_TRACE(term);
        TmuxSession t({.env = {std::string("TERM=") + term}});
        ASSERT_TRUE(t.started()) << t.startError();
        reachMenuFirstStart(t);
        openForm(t, "CUST", "CUST   -- NEW");
        t.sendText(row3);
        t.sendKeys("Enter");
        ASSERT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();
        const auto before = t.captureStyled();
        const std::string text = cellStyles(before).at(2).at(1);
        for (std::size_t i = 0; i < row3.size(); ++i)
            EXPECT_EQ(cellStyles(before).at(2).at(i), text) << "unmarked column " << i + 1;

        t.sendKeys("F12");
        ASSERT_TRUE(t.waitFor(25, 1, legend)) << t.screenDump();
        const auto styles = cellStyles(t.captureStyled());
        const std::string numeric = styles.at(2).at(17);
        const std::string alphanumeric = styles.at(2).at(36);
        EXPECT_NE(numeric, text);
        EXPECT_NE(alphanumeric, text);
        EXPECT_NE(numeric, alphanumeric);
        for (std::size_t i = 0; i < row3.size(); ++i) {
            const std::string& want = marks3[i] == 'N'   ? numeric
                                      : marks3[i] == 'A' ? alphanumeric
                                                         : text;
            EXPECT_EQ(styles.at(2).at(i), want) << "column " << i + 1;
        }
        // "numeric" from column 13, "alphanumeric" from column 21.
        for (std::size_t i = 12; i < 19; ++i) EXPECT_EQ(styles.at(24).at(i), numeric) << i + 1;
        for (std::size_t i = 20; i < 32; ++i) EXPECT_EQ(styles.at(24).at(i), alphanumeric) << i + 1;
        EXPECT_EQ(t.line(3), at(1, row3));

        t.sendKeys("F12");
        EXPECT_TRUE(t.waitForStyled(before)) << t.screenDump();
        backOut(t);
        quit(t);
    }
}

} // namespace
} // namespace korvante::e2e
