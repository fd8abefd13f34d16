/*
 * Draws the left or right view of a form into an in-memory screen and checks it line by line. Each
 * case fills every row with a digit pattern, draws once, then compares text, colour and help line.
 */
#include "form/form_view.h"

#include <gtest/gtest.h>

#include "terminal/memory_backend.h"

namespace korvante {
namespace {

std::string row132(int n) {
    // Column c holds the last digit of c, so any shift of the view shows.
    std::string s;
    // The row number shifts the digits: row 3 begins 4567 and row 4 begins 5678, so neighbouring
    // rows differ.
    for (int c = 1; c <= 132; ++c) s.push_back(static_cast<char>('0' + (c + n) % 10));
    return s;
}

TEST(FormView, DrawsRowsThreeToLineCountInBrownThenTheHelpLine) {
    struct Case {
        bool right;
        bool pick;
        int lineCount;
        int lastDrawn;
        std::string_view help;
    };
    // With a count of 2 row 3 is still drawn, so the first drawn row never drops out.
    const Case cases[] = {
        {false, false, 2, 3, editor_text::leftHelp},
        {false, true, 7, 7, editor_text::leftPickHelp},
        {true, false, 22, 22, editor_text::rightHelp},
        {true, true, 2, 3, editor_text::rightPickHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " count " << c.lineCount);
        PaintedForm state;
        for (int n = 1; n <= 23; ++n) state.row(n) = FormRow{row132(n)};
        state.lineCount = c.lineCount;
        state.pickPending = c.pick;
        MemoryBackend backend;
        Terminal terminal(backend);
        if (c.right)
            showRightView(terminal, state);
        else
            showLeftView(terminal, state);
        const Screen& screen = terminal.screen();
        for (int n = 1; n <= 22; ++n) {
            SCOPED_TRACE(n);
            const bool drawn = n >= 3 && n <= c.lastDrawn;
            // The right view starts at offset 52, so its 80 characters are columns 53 to 132.
            EXPECT_EQ(screen.line(n),
                      drawn ? row132(n).substr(c.right ? 52 : 0, 80) : std::string(80, ' '));
            EXPECT_EQ(screen.hasAttribute(n, 1, 80, attr::brown), drawn);
        }
        EXPECT_EQ(screen.line(23), std::string(c.help));
        EXPECT_EQ(screen.line(24), std::string(80, ' '));
    }
}

} // namespace
} // namespace korvante
