/*
 * Checks direct writes of text to a screen position on a Terminal over a MemoryBackend. Each test
 * writes through fastVideo and compares the resulting screen with exact rows, attributes or an
 * earlier copy. Rows and columns count from 1 on a screen of 25 rows by 80 columns, while substr
 * offsets count from 0, so column 78 is offset 77.
 */
#include "terminal/fast_video.h"

#include <gtest/gtest.h>

#include "terminal/memory_backend.h"

namespace korvante {
namespace {

TEST(FastVideo, PlainWriteWrapsIntoTheNextRow) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({6, 9}, "kept");
    std::string text(79, 'K');
    // Row 5 has 71 cells from column 10 to 80, so 8 of the 79 characters go on to row 6 and end
    // just before "kept" at column 9.
    fastVideo(t,
              {.row = 5, .column = 10, .count = 79, .attribute = 6, .command = 'N', .text = text});
    EXPECT_EQ(t.screen().line(5), std::string(9, ' ') + std::string(71, 'K'));
    EXPECT_EQ(t.screen().line(6), std::string(8, 'K') + "kept" + std::string(68, ' '));
    EXPECT_TRUE(t.screen().hasAttribute(5, 10, 79, attr::brown));
    EXPECT_TRUE(t.screen().hasAttribute(6, 9, 4, attr::normal));
    EXPECT_EQ(t.continuePosition().line, 6); // the continue position is the Terminal's own
    EXPECT_EQ(t.continuePosition().col, 13);
}

TEST(FastVideo, CountZeroWritesNothing) {
    MemoryBackend backend;
    Terminal t(backend);
    // The text holds three characters, so this shows that the count, not the text, decides how
    // much is written.
    fastVideo(t, {.row = 5, .column = 10, .count = 0, .attribute = 6, .text = "ABC"});
    EXPECT_EQ(t.screen(), Screen{});
}

TEST(FastVideo, WritesStopAtTheEndOfTheScreen) {
    MemoryBackend backend;
    Terminal t(backend);
    fastVideo(t, {.row = 25, .column = 78, .count = 5, .attribute = 6, .text = "ABCDE"});
    EXPECT_EQ(t.screen().line(25).substr(77), "ABC");
    // Row 30 and column 90 are off the screen; the text is expected at row 1, column 1 instead.
    fastVideo(t,
              {.row = 30, .column = 90, .count = 3, .attribute = 5, .command = 'Y', .text = "xyz"});
    EXPECT_EQ(t.screen().line(1).substr(0, 4), "xyz ");
    EXPECT_TRUE(t.screen().hasAttribute(1, 1, 3, attr::magenta));
    // Only "12" fits in columns 79 and 80. The "A" in column 78 is left from the first write, and
    // row 1 keeps "xyz", which proves that the rest does not wrap to the top.
    fastVideo(
        t, {.row = 25, .column = 79, .count = 4, .attribute = 6, .command = 'Y', .text = "1234"});
    EXPECT_EQ(t.screen().line(25).substr(77), "A12");
    EXPECT_EQ(t.screen().line(1).substr(0, 4), "xyz ");
}

TEST(FastVideo, TextModeBlanksTheScreenOtherCommandsLeaveIt) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({3, 3}, "text");
    Screen before = t.screen();
    // Any of these commands that wrote its text would replace "text" with "zzzz", as both start at
    // row 3, column 3.
    for (char command : {'P', 'b', 'B', 'C', 'G'})
        fastVideo(t, {.row = 3,
                      .column = 3,
                      .count = 4,
                      .attribute = 6,
                      .command = command,
                      .text = "zzzz"});
    EXPECT_EQ(t.screen(), before);
    fastVideo(t, {.count = 3, .command = 'M', .text = {}});
    EXPECT_EQ(t.screen(), Screen{});
}

} // namespace
} // namespace korvante
