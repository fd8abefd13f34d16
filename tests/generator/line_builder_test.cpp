/*
 * Checks how a source line of 80 columns is put together from chained pieces. Text goes into
 * columns 7 to 80, which is room for 74 characters, and str() pads the rest with spaces. The tests
 * cover appending, fixed columns, the cut at column 80 and the closing period, which appears only
 * if a column is left for it.
 */
#include "generator/line_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace korvante {
namespace {

// The line as it would be written: 80 columns, shown here without trailing spaces.
std::string shown(const LineBuilder& b) {
    std::string s = b.str();
    // Checked before trimming, which would hide a wrong width.
    EXPECT_EQ(s.size(), 80u);
    EXPECT_EQ(s.substr(0, 6), "      ");
    // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(LineBuilder, PiecesAppendFromColumn7) {
    LineBuilder b;
    // The five leading spaces put MOVE in column 12. trimmed drops the padding after CUST-, and
    // upTo stops before the tilde.
    b.literal("     MOVE ").trimmed("CUST-     ").upTo("AMT (I)~xyz", '~').literal(" TO ");
    // value keeps trailing spaces, unlike trimmed, so two of them stand before the period.
    b.value("PR-X  ").periodIfRoom();
    EXPECT_EQ(shown(b), "           MOVE CUST-AMT (I) TO PR-X  .");
    EXPECT_FALSE(b.full());
}

TEST(LineBuilder, TrimmedAndUpToTakeTheWholeValueWithoutStop) {
    LineBuilder b;
    b.trimmed("ABC").upTo("DEF", '~');
    EXPECT_EQ(shown(b), "      ABCDEF");
}

TEST(LineBuilder, BlankLineAndLiteralAt7) {
    EXPECT_EQ(LineBuilder::blank(), std::string(80, ' '));
    EXPECT_EQ(LineBuilder().str(), std::string(80, ' '));
    // The text brings its own leading space for column 7, so the paragraph name starts in column
    // 8.
    EXPECT_EQ(LineBuilder::at7(" P-0060-LOAD-TABLES.").substr(0, 26), "       P-0060-LOAD-TABLES.");
}

TEST(LineBuilder, PieceRunningPastColumn80IsCutAndLineStaysFull) {
    struct Case {
        int before;        // characters already in the text area
        std::string piece; // then this piece
        std::string tail;  // expected columns 75-80
    };
    const Case cases[] = {
        {68, "ABCDEF", "ABCDEF"}, // ends exactly at 80: not cut, the next piece is
        {68, "ABCDEFGH", "ABCDEF"},
        {73, "ABCDEFGH", "-----A"},
        {74, "A", "------"}, // no room at all
    };
    for (const auto& c : cases) {
        LineBuilder b;
        b.literal(std::string(static_cast<std::size_t>(c.before), '-')).literal(c.piece);
        // In the first case Z is the piece that overflows, since ABCDEF ends exactly in column 80.
        b.literal("Z").periodIfRoom(); // never lands once full or at 80
        std::string line = b.str();
        ASSERT_EQ(line.size(), 80u);
        EXPECT_EQ(line.substr(74), c.tail) << c.before << " " << c.piece;
        EXPECT_TRUE(b.full()) << c.before << " " << c.piece;
        EXPECT_EQ(b.nextColumn(), 81);
    }
}

TEST(LineBuilder, PeriodOnlyWhenAColumnIsFree) {
    LineBuilder at79;
    // 73 characters fill columns 7 to 79 and leave column 80, index 79, for the period; one more
    // character takes that place.
    at79.literal(std::string(73, 'A')).periodIfRoom();
    EXPECT_EQ(at79.str()[79], '.');
    LineBuilder at80;
    at80.literal(std::string(74, 'A')).periodIfRoom();
    EXPECT_EQ(at80.str()[79], 'A');
}

TEST(LineBuilder, PlaceAtFixedColumns) {
    LineBuilder b;
    b.placeAt(10, "05").placeAt(14, "FILLER").placeAt(37, "PIC").literal(" X(");
    EXPECT_EQ(shown(b), "         05  FILLER                 PIC X(");
    LineBuilder past;
    // From column 41 only 40 of the 41 nines fit, so the line is full before the period and NO are
    // tried.
    past.placeAt(41, std::string(41, '9')).periodIfRoom().placeAt(12, "NO");
    EXPECT_EQ(past.str().substr(40), std::string(40, '9'));
    EXPECT_TRUE(past.full());
}

} // namespace
} // namespace korvante
