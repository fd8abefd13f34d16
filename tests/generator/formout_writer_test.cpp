/*
 * Generates modules into memory from forms with one or two filled rows and compares the item lines
 * of the print records with text written out by hand. RowItems runs a table: a case supplies a
 * row, a mode and optional field names, and the record of row 1 must match its expected lines
 * exactly, in order and spacing. EveryRowGetsItsRecord then covers the rows left blank and the
 * length of the whole Formout module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_fixture.h"
#include "module_lines.h"

namespace korvante {
namespace {

using tests::printRecord;

// n must not be negative: the cast would turn -1 into a huge length and the string constructor
// would throw.
std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
// The count comes first. Swapped arguments would still compile, because int and char convert to
// each other.
std::string run(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}

// The fixed part is 40 characters long, so the picture starts in column 41. The caller passes the
// rest of the line with its period and exact spacing: two spaces before SPACES or ALL, one before
// a quoted literal.
std::string filler(const std::string& picAndValue) {
    return "         05  FILLER                 PIC " + picAndValue;
}

TEST(FormoutWriter, RowItems) {
    struct Case {
        const char* what;
        ScreenMode mode;
        std::string row;
        std::vector<std::string> names; // field names, default names when empty
        std::vector<std::string> items; // expected item lines of PRINT-01
    };
    // The PIC widths of a case add up to 80 in screen mode and 132 in report mode. They count
    // printed characters, not source characters: an apostrophe and 16 quotation marks are X(17),
    // though doubling makes the literal 35 characters with its delimiters. After 40 columns of
    // prefix and 12 of "X(17) VALUE " it would end, with its period, in column 88, hence the next
    // line. Likewise the picture cut at 40 characters still counts as 43, so X(89) follows it.
    const Case cases[] = {
        {"eight dashes take the ALL form",
         ScreenMode::Screen,
         spaces(72) + run(8, '-'),
         {},
         {filler("X(72) VALUE  SPACES."), filler("X(08) VALUE  ALL \"-\".")}},
        {"seven dashes are quoted",
         ScreenMode::Screen,
         spaces(73) + run(7, '-'),
         {},
         {filler("X(73) VALUE  SPACES."), filler("X(07) VALUE \"-------\".")}},
        {"a run from column 1",
         ScreenMode::Screen,
         run(30, '-'),
         {},
         {filler("X(30) VALUE  ALL \"-\"."), filler("X(50) VALUE  SPACES.")}},
        {"a run after text joins it up to 17 characters",
         ScreenMode::Screen,
         "Total:" + run(40, '-'),
         {},
         {filler("X(17) VALUE \"Total:-----------\"."), filler("X(29) VALUE  ALL \"-\"."),
          filler("X(34) VALUE  SPACES.")}},
        {"a run of 99 or more is split",
         ScreenMode::Report,
         run(120, '*'),
         {},
         {filler("X(99) VALUE  ALL \"*\"."), filler("X(21) VALUE  ALL \"*\"."),
          filler("X(12) VALUE  SPACES.")}},
        {"a quotation mark: the literal goes between apostrophes",
         ScreenMode::Screen,
         "Say \"hi\"" + spaces(72),
         {},
         {filler("X(17) VALUE 'Say \"hi\"         '."), filler("X(63) VALUE  SPACES.")}},
        {"an apostrophe alone stays in quotation marks",
         ScreenMode::Screen,
         "It's" + spaces(76),
         {},
         {filler("X(17) VALUE \"It's             \"."), filler("X(63) VALUE  SPACES.")}},
        {"both marks: quotation marks doubled inside quotation marks",
         ScreenMode::Screen,
         "It's \"x\"" + spaces(72),
         {},
         {filler("X(17) VALUE \"It's \"\"x\"\"         \"."), filler("X(63) VALUE  SPACES.")}},
        {"a run of quotation marks",
         ScreenMode::Screen,
         run(20, '"') + spaces(60),
         {},
         {filler("X(20) VALUE  ALL '\"'."), filler("X(60) VALUE  SPACES.")}},
        {"doubled marks too long for the line: the literal goes on the next line",
         ScreenMode::Screen,
         "'" + run(16, '"') + spaces(63),
         {},
         {filler("X(17) VALUE"), "           \"'" + run(32, '"') + "\".",
          filler("X(63) VALUE  SPACES.")}},
        {"an 18-character name fills columns 14-34",
         ScreenMode::Screen,
         "XXXX" + spaces(76),
         {"ABCDEFGHIJKLMNOPQR"},
         {"         05  PR-ABCDEFGHIJKLMNOPQR  PIC X(04).", filler("X(76) VALUE  SPACES.")}},
        {"a picture of 39 characters ends with its period in column 80",
         ScreenMode::Report,
         run(39, '9') + spaces(93),
         {},
         {"         05  PR-N01-01              PIC " + run(39, '9') + ".",
          filler("X(93) VALUE  SPACES.")}},
        {"a picture of 40 characters has its period alone on the next line",
         ScreenMode::Report,
         run(40, '9') + spaces(92),
         {},
         {"         05  PR-N01-01              PIC " + run(40, '9'), "           .",
          filler("X(92) VALUE  SPACES.")}},
        {"a longer picture is cut at column 80, its period on the next line",
         ScreenMode::Report,
         "ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.99-" + spaces(89),
         {},
         {"         05  PR-N01-01              PIC ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.",
          "           .", filler("X(89) VALUE  SPACES.")}},
        {"report mode items add up to 132",
         ScreenMode::Report,
         " Name " + run(20, 'X') + spaces(80) + "Page 999",
         {},
         {filler("X(06) VALUE \" Name \"."), "         05  PR-C01-01              PIC X(20).",
          filler("X(80) VALUE  SPACES."), filler("X(05) VALUE \"Page \"."),
          "         05  PR-N01-01              PIC 999.", filler("X(18) VALUE  SPACES.")}},
    };
    for (const auto& c : cases) {
        // The source picks a name by the number of fields it has already settled, so each case
        // needs a new one; a reused source would start past names[0].
        tests::StubSource source;
        source.names = c.names;
        const auto out = tests::generate(tests::Form().row(1, c.row), c.mode,
                                         tests::noCopylibParameters("CUST", "1"), source);
        EXPECT_EQ(printRecord(out, 1), c.items) << c.what;
        // The comparison above sees only the record of row 1; the width limit is checked on every
        // line of the module.
        for (const auto& line : out.lines(Module::Formout))
            EXPECT_LE(line.size(), 80u) << c.what << ": " << line;
    }
}

TEST(FormoutWriter, EveryRowGetsItsRecord) {
    tests::StubSource source;
    const auto out = tests::generate(tests::Form().row(1, "A").row(2, "B"), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    // A blank row becomes a one-character item instead of a filler of the full 80, with two spaces
    // before VALUE and one after it.
    const std::vector<std::string> blank = {
        "         05  FILLER                 PIC X(1)  VALUE SPACES."};
    for (int row = 3; row <= 20; ++row) EXPECT_EQ(printRecord(out, row), blank) << row;
    // Rows 1 and 2 have two item lines each, a 17-character literal and a filler of 63; a blank
    // row has one. Two more lines per record make 4 and 3, so the module has 8 + 54 = 62 lines.
    EXPECT_EQ(out.lines(Module::Formout).size(), 2u * 4 + 18u * 3);
}

} // namespace
} // namespace korvante
