/*
 * Feeds form rows of 132 characters to scanRow and checks how they are cut into literal texts, X
 * fields and numeric pictures. The first test compares hand-written rows item by item, with row()
 * placing the texts and describe() turning both sides into readable strings. Others check blank
 * rows, the numbering and default names of fields, and the figures taken from a numeric picture.
 * The last one scans generated rows and checks rules that hold whatever the content.
 */
#include "generator/row_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korvante {
namespace {

using Placed = std::vector<std::pair<int, std::string>>;

// A 132-character row with each text placed at its 1-based column.
std::string row(const Placed& texts) {
    std::string r(132, ' ');
    // Columns count from 1 and string positions from 0, hence the minus one. Replacing as many
    // characters as are inserted keeps the row at 132, provided the text ends by column 132; a
    // longer one would make the row grow.
    for (const auto& [column, text] : texts) r.replace(column - 1, text.size(), text);
    return r;
}

std::string spaces(int n) {
    return std::string(n, ' ');
}

struct Expected {
    ItemKind kind;
    std::string text;
    int start;
};

constexpr ItemKind L = ItemKind::Literal;
constexpr ItemKind A = ItemKind::Alphanumeric;
constexpr ItemKind N = ItemKind::Numeric;

struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<Expected> items;
};

const char* kindName(ItemKind k) {
    return k == L ? "literal" : k == A ? "alphanumeric" : "numeric";
}

// The brackets make leading and trailing spaces visible when a comparison fails, which matters
// because many items consist of spaces alone.
std::string describe(const std::vector<FormItem>& items) {
    std::string out;
    for (const auto& i : items)
        out += std::string(kindName(i.kind)) + " @" + std::to_string(i.startColumn) + " [" +
               i.text + "]\n";
    return out;
}

TEST(RowScanner, CutsRowsIntoChunksAndFields) {
    // Mixed text is cut after 17 characters, and a run of one character after 99. " Customer No"
    // has 12 characters, so its item takes five of the spaces behind it and ends in column 17; the
    // other nine spaces form a run from column 18 to 26, and the number starts in 27. An X run is
    // cut at 99 as well, so 120 of them give fields of 99 and 21.
    const std::vector<Case> cases = {
        {"numeric after label",
         row({{1, " Customer No              999999"}}),
         80,
         {{L, " Customer No     ", 1}, {L, spaces(9), 18}, {N, "999999", 27}, {L, spaces(48), 33}}},
        {"long X run",
         row({{1, " Customer Name            " + std::string(45, 'X')}}),
         80,
         {{L, " Customer Name   ", 1},
          {L, spaces(9), 18},
          {A, std::string(45, 'X'), 27},
          {L, spaces(9), 72}}},
        {"edited numeric",
         row({{1, " Sales                    ZZZZ.ZZ-"}}),
         80,
         {{L, " Sales           ", 1},
          {L, spaces(9), 18},
          {N, "ZZZZ.ZZ-", 27},
          {L, spaces(46), 35}}},
        {"X run ended by minus is text",
         row({{1, "XXXX-"}}),
         80,
         {{L, "XXXX-" + spaces(12), 1}, {L, spaces(63), 18}}},
        {"X run ended by slash",
         row({{1, "XXXX/"}}),
         80,
         {{A, "XXXX", 1}, {L, "/" + spaces(16), 5}, {L, spaces(59), 22}}},
        {"single X", row({{2, "X"}}), 80, {{L, " ", 1}, {A, "X", 2}, {L, spaces(78), 3}}},
        {"single X before slash",
         row({{2, "X/"}}),
         80,
         {{L, " X/" + spaces(14), 1}, {L, spaces(63), 18}}},
        {"99th",
         row({{2, "99th"}}),
         80,
         {{L, " ", 1}, {N, "99", 2}, {L, "th" + spaces(15), 4}, {L, spaces(60), 21}}},
        {"9th", row({{2, "9th"}}), 80, {{L, " 9th" + spaces(13), 1}, {L, spaces(63), 18}}},
        {"minus inside picture",
         row({{2, "99-99"}}),
         80,
         {{L, " ", 1}, {N, "99-99", 2}, {L, spaces(74), 7}}},
        {"digit after minus ends the picture",
         row({{2, "9-5"}}),
         80,
         {{L, " ", 1}, {N, "9-", 2}, {L, "5" + spaces(16), 4}, {L, spaces(60), 21}}},
        {"slashes separate fields",
         row({{2, "99/99/99"}}),
         80,
         {{L, " ", 1},
          {N, "99", 2},
          {L, "/", 4},
          {N, "99", 5},
          {L, "/", 7},
          {N, "99", 8},
          {L, spaces(71), 10}}},
        {"X run inside a word",
         row({{2, "AXXX"}}),
         80,
         {{L, " AXXX" + spaces(12), 1}, {L, spaces(63), 18}}},
        {"X run touching a number",
         row({{2, "99XX"}}),
         80,
         {{L, " ", 1}, {N, "99", 2}, {L, "XX" + spaces(15), 4}, {L, spaces(60), 21}}},
        {"120 X in report mode",
         row({{1, std::string(120, 'X')}}),
         132,
         {{A, std::string(99, 'X'), 1}, {A, std::string(21, 'X'), 100}, {L, spaces(12), 121}}},
        {"120 equal characters",
         row({{1, std::string(120, '*')}}),
         132,
         {{L, std::string(99, '*'), 1}, {L, std::string(21, '*'), 100}, {L, spaces(12), 121}}},
        {"X field at column 80, text beyond it",
         row({{80, "XA"}}),
         80,
         {{L, spaces(79), 1}, {A, "X", 80}}},
        {"numeric field at column 80",
         row({{77, "9999"}}),
         80,
         {{L, spaces(76), 1}, {N, "9999", 77}}},
        {"numeric field at column 132",
         row({{130, "ZZ9"}}),
         132,
         {{L, spaces(99), 1}, {L, spaces(30), 100}, {N, "ZZ9", 130}}},
        {"text only beyond the screen width", row({{81, "HELLO"}}), 80, {{L, spaces(80), 1}}},
        {"equal run after a cut in report mode",
         row({{81, "HELLO"}}),
         132,
         {{L, spaces(80), 1}, {L, "HELLO" + spaces(12), 81}, {L, spaces(35), 98}}},
        {"field at column 105",
         row({{105, "999"}}),
         132,
         {{L, spaces(99), 1}, {L, spaces(5), 100}, {N, "999", 105}, {L, spaces(25), 108}}},
    };
    for (const auto& c : cases) {
        const ScannedRow got = scanRow(c.text, 3, c.width);
        std::vector<FormItem> want;
        for (const auto& e : c.items) {
            FormItem i;
            i.kind = e.kind;
            i.text = e.text;
            i.startColumn = e.start;
            want.push_back(i);
        }
        // Just the three properties named in the table are carried over; row numbers and ordinals
        // have a test of their own.
        std::vector<FormItem> shape;
        for (const auto& i : got.items) {
            FormItem s;
            s.kind = i.kind;
            s.text = i.text;
            s.startColumn = i.startColumn;
            shape.push_back(s);
        }
        // Holds even for HELLO at column 81 with width 80: the item returned is 80 spaces, but the
        // row does not count as blank.
        EXPECT_FALSE(got.blank) << c.name;
        EXPECT_EQ(describe(shape), describe(want)) << c.name;
    }
}

TEST(RowScanner, BlankRowHasNoItemsInEitherMode) {
    for (int width : {80, 132}) {
        const ScannedRow got = scanRow(spaces(132), 1, width);
        EXPECT_TRUE(got.blank);
        EXPECT_TRUE(got.items.empty());
    }
}

TEST(RowScanner, FieldsCarryRowOrdinalsAndDefaultNames) {
    const ScannedRow got = scanRow(row({{2, "XX 99 XXX /Z"}}), 7, 80);
    struct Want {
        int start, fieldOrdinal, kindOrdinal;
        const char* name;
    };
    // The texts put XX in columns 2 and 3, 99 in 5 and 6, XXX in 8 to 10 and Z in 13. The first
    // ordinal counts all fields of the row, the second those of the same kind. A default name
    // joins C or N, the two-digit row and the second ordinal, so the fourth field, the second
    // numeric one in row 7, is N07-02.
    const std::vector<Want> want = {
        {2, 1, 1, "C07-01"}, {5, 2, 1, "N07-01"}, {8, 3, 2, "C07-02"}, {13, 4, 2, "N07-02"}};
    std::vector<FormItem> fields;
    // Literals keep row number 0; the row is filled in for fields alone.
    for (const auto& i : got.items) {
        if (i.isField())
            fields.push_back(i);
        else
            EXPECT_EQ(i.rowNumber, 0);
    }
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(fields.size(), want.size()) << describe(got.items);
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(fields[k].startColumn, want[k].start);
        EXPECT_EQ(fields[k].rowNumber, 7);
        EXPECT_EQ(fields[k].fieldOrdinal, want[k].fieldOrdinal);
        EXPECT_EQ(fields[k].kindOrdinal, want[k].kindOrdinal);
        EXPECT_EQ(fields[k].defaultName().str(), padded(want[k].name, 18));
    }
    // The 104 spaces in front become items of 99 and 5, so the field is the third item. The short
    // form of column 105 keeps the last two digits.
    EXPECT_EQ(scanRow(row({{105, "999"}}), 20, 132).items[2].startColumnShort(), "05");
}

TEST(RowScanner, NumericValuesFollowThePicture) {
    struct Want {
        std::string picture;
        int length, integerLength, decimalPlaces, minusCount, commaCount;
    };
    // The integer length counts the characters before the first point, commas and minus signs
    // included, and is held at 40. In ZZ,ZZ9.99 that is six of nine, with two decimal places after
    // the point. In ZZZZ.ZZ- the minus behind the decimals is not counted as a decimal place.
    const std::vector<Want> cases = {
        {"ZZZZ.ZZ-", 8, 4, 2, 1, 0},
        {"999999", 6, 6, 0, 0, 0},
        {"ZZ,ZZ9.99", 9, 6, 2, 0, 1},
        {"9.9.9", 5, 1, 2, 0, 0},
        {"9", 1, 1, 0, 0, 0},
        {"9-.9", 4, 2, 0, 1, 0},                         // a minus before the point
        {"9--.", 4, 3, 0, 2, 0},                         // never a negative count
        {std::string(45, '9') + ".99", 48, 40, 2, 0, 0}, // integer length held at 40
        {std::string(50, '9'), 50, 40, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ScannedRow got = scanRow(row({{2, c.picture}}), 1, 132);
        ASSERT_GE(got.items.size(), 2u) << c.picture;
        // The picture is placed at column 2, so item 0 is the single space before it.
        const FormItem& f = got.items[1];
        ASSERT_EQ(f.kind, N) << c.picture;
        EXPECT_EQ(f.text, c.picture);
        EXPECT_EQ(f.length(), c.length) << c.picture;
        EXPECT_EQ(f.integerLength, c.integerLength) << c.picture;
        EXPECT_EQ(f.decimalPlaces, c.decimalPlaces) << c.picture;
        EXPECT_EQ(f.minusCount, c.minusCount) << c.picture;
        EXPECT_EQ(f.commaCount, c.commaCount) << c.picture;
    }
}

// An empty string counts as all the same, since s[0] then refers to the terminating null; the
// caller has ruled that out beforehand.
bool allSame(const std::string& s) {
    return s.find_first_not_of(s[0]) == std::string::npos;
}

// Whatever the row, the items tile it, keep their length limits and number their fields.
TEST(RowScanner, ItemsAlwaysTileTheRow) {
    const std::string alphabet = " X9Z.-,/aA";
    // The fixed seed repeats the same rows from run to run. The distributions may differ between
    // standard libraries, so another platform can see other rows.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> runLength(1, 30);
    for (int trial = 0; trial < 400; ++trial) {
        std::string r;
        while (r.size() < 132)
            r.append(static_cast<std::size_t>(runLength(rng)), alphabet[pick(rng)]);
        // The last run may overshoot by up to 29 characters, so the row is cut back to 132.
        r.resize(132);
        // Runs of at most 30 rarely join up to pass the 99 limit, so every seventh row gets 110
        // X's in columns 11 to 120.
        if (trial % 7 == 0) r.replace(10, 110, 110, 'X');
        const int width = trial % 2 ? 132 : 80;
        const ScannedRow got = scanRow(r, 5, width);
        // A blank row has no items, so the column check after the loop could not hold for it.
        if (got.blank) continue;
        int column = 1;
        int fields = 0;
        for (const auto& i : got.items) {
            SCOPED_TRACE(r + "\n" + describe(got.items));
            ASSERT_FALSE(i.text.empty());
            // column is where the next item must start. Together with the check at the end, this
            // rules out gaps, overlaps and items running past the width.
            ASSERT_EQ(i.startColumn, column);
            ASSERT_EQ(i.text, r.substr(static_cast<std::size_t>(column - 1), i.text.size()));
            column += i.length();
            if (i.kind == L) {
                ASSERT_TRUE(i.length() <= 17 || (allSame(i.text) && i.length() <= 99));
            } else if (i.kind == A) {
                ASSERT_TRUE(allSame(i.text) && i.text[0] == 'X' && i.length() <= 99);
            } else {
                ASSERT_TRUE((i.text[0] == '9' || i.text[0] == 'Z') &&
                            i.text.find_first_not_of("9Z.-,") == std::string::npos);
            }
            if (i.isField()) {
                // Increments before comparing, so ordinals must run 1, 2, 3 across both kinds of
                // field without a gap.
                ASSERT_EQ(i.fieldOrdinal, ++fields);
            }
        }
        ASSERT_EQ(column, width + 1) << r;
    }
}

} // namespace
} // namespace korvante
