// A form imported from a text file saved by a modern editor in UTF-8 shows each character in
// one cell, like the same text in code page 437 bytes.

#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

TEST(ImportText, Utf8AndCodePageFilesShowTheSameFormOneCellPerCharacter) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    t.writeFile("utf8.txt", "Name \u00e9 \u2500 XXXX\n\u2554\u2550\u2557 Total\tZZ9\n");
    t.writeFile("cp437.txt", "Name \x82 \xC4 XXXX\r\n\xC9\xCD\xBB Total\tZZ9\r\n");
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(importForm(t, "UTF", "utf8.txt"));
    ASSERT_NO_FATAL_FAILURE(importForm(t, "DOS", "cp437.txt"));

    for (const char* form : {"UTF", "DOS"}) {
        SCOPED_TRACE(form);
        ASSERT_NO_FATAL_FAILURE(openForm(t, form, std::string(form) + "    02 LINES"));
        const auto s = t.capture();
        EXPECT_EQ(TmuxSession::cells(s[2], 1, 13), "Name \u00e9 \u2500 XXXX") << t.screenDump();
        EXPECT_EQ(TmuxSession::cells(s[2], 14, 67), std::string(67, ' '));
        EXPECT_EQ(TmuxSession::cells(s[3], 1, 19), "\u2554\u2550\u2557 Total       ZZ9")
            << t.screenDump();
        ASSERT_NO_FATAL_FAILURE(backOut(t));
    }
    ASSERT_NO_FATAL_FAILURE(quit(t));
}

} // namespace
} // namespace korvante::e2e
