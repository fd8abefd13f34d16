#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

// 80 cells: text placed from column col, spaces elsewhere (ASCII only).
std::string lineWith(int col, std::string_view text, std::string base = std::string(80, ' ')) {
    base.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return base.substr(0, 80);
}

const std::string title = lineWith(20, "COBOL Screen designer & Code generator");

std::vector<std::string> menuLines() {
    std::vector<std::string> l(21, std::string(80, ' '));
    l[0] = title;
    l[3] = lineWith(21, "Example of syntax to use", lineWith(10, "F1"));
    l[4] = lineWith(21, "List all existing forms", lineWith(10, "F2"));
    l[5] = lineWith(21, "Copy an existing form to a new form", lineWith(10, "F3"));
    l[6] = lineWith(21, "Load in a form produced by an external Editor", lineWith(10, "F4"));
    l[7] = lineWith(21, "Delete an existing form", lineWith(10, "F5"));
    l[8] = lineWith(21, "Change to Report (132 Col) Mode", lineWith(10, "F6"));
    l[9] = lineWith(21, "Exit", lineWith(10, "Esc"));
    l[11] = lineWith(5, "Enter Form Name to Edit");
    l[15] = lineWith(40, "If you find this program useful please ");
    l[16] = lineWith(40, "send $25 to:");
    l[17] = lineWith(55, "KORVANTE");
    l[18] = lineWith(55, "COBOL Screen designer");
    l[19] = lineWith(55, "& Code generator");
    l[20] = lineWith(55, "Version 1.00");
    return l;
}

void expectMenu(TmuxSession& t, std::string_view firstLine) {
    auto expected = menuLines();
    expected[0] = std::string(firstLine);
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (s[i] != expected[i]) return false;
        return true;
    })) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
}

void passBanner(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();
    t.sendKeys("Enter");
}

TEST(MenuE2E, FirstStartBannerMessageMenuModesExampleAndExit) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();

    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    auto s = t.capture();
    EXPECT_EQ(s[14], lineWith(30, "       Version 1.00"));
    EXPECT_EQ(s[15], lineWith(30, "       Feb  11,1990"));
    EXPECT_EQ(s[16], lineWith(30, "       KORVANTE"));
    for (int row = 5; row <= 9; ++row)
        EXPECT_NE(s[static_cast<std::size_t>(row - 1)].find("\u2588"), std::string::npos)
            << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();

    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenu(t, title);
    EXPECT_TRUE(std::filesystem::is_regular_file(t.dir() / "FORMIN.DAT"));

    t.sendKeys("F6");
    expectMenu(t, lineWith(2, "Report Mode", title));
    t.sendKeys("F6");
    expectMenu(t, lineWith(2, "Screen Mode", title));

    t.sendKeys("F1");
    ASSERT_TRUE(t.waitFor(3, 28, "** Example of screen syntax **")) << t.screenDump();
    s = t.capture();
    EXPECT_EQ(s[3], std::string(80, ' '));
    EXPECT_EQ(s[4], lineWith(27, "999999", lineWith(2, "Customer No")));
    EXPECT_EQ(s[5], lineWith(27, std::string(45, 'X'), lineWith(2, "Customer Name")));
    EXPECT_EQ(s[6], lineWith(27, "ZZZZ.ZZ-", lineWith(2, "Sales")));
    EXPECT_EQ(s[7], std::string(80, ' '));
    t.sendKeys("Enter");
    expectMenu(t, title);

    t.sendKeys("Escape");
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_TRUE(t.shellWorks()) << t.screenDump();
}

TEST(MenuE2E, SecondStartOpensTheLibraryWithoutAMessage) {
    KORVANTE_REQUIRE_TMUX();
    std::string bin = KORVANTE_BINARY;
    TmuxSession t(SessionOptions{.command = "sh -c " + detail::shellQuote(bin + "; exec " + bin),
                                 .width = 80,
                                 .height = 25,
                                 .env = {}});
    ASSERT_TRUE(t.started()) << t.startError();

    passBanner(t);
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenu(t, title);
    t.sendKeys("F10");

    passBanner(t);
    expectMenu(t, title);
    t.sendKeys("Escape");
    EXPECT_EQ(t.waitForExit(), 0);
}

} // namespace
} // namespace korvante::e2e
