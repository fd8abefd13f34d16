#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// The names down the first column from line 14, written over what the menu shows there.
void expectList(TmuxSession& t, const std::vector<std::string>& names) {
    t.sendKeys("F2");
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (TmuxSession::cells(s[13 + i], 1, 14) != at(5, names[i]).substr(0, 14)) return false;
        return true;
    })) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
}

TEST(LibraryE2E, ImportListCopyAndOpenTheImportedForm) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    t.writeFile("cust.txt", "Customer No   999999\r\nName\tXXXXXXXX\r\n\r\nSales\r\nlast\r\n");
    t.writeFile("other.txt", "other form\n");
    reachMenuFirstStart(t);

    importForm(t, "ZED", "cust.txt");
    importForm(t, "ALPHA", "other.txt");
    // ZED was imported first but is listed second: the list goes by name.
    expectList(t, {"ALPHA", "ZED"});

    t.sendKeys("F3");
    ASSERT_TRUE(t.waitFor(14, 28, "Old Name    New Name")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(15, 29)) << t.screenDump();
    t.sendText("ZED");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(15, 41)) << t.screenDump();
    t.sendText("ALPHA");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(20, 5, "NAME ALREADY ON FILE")) << t.screenDump();
    // The refused ALPHA must be gone from the field, or the new name would not come out as COPY.
    t.sendText("COPY");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(5, 10, "F2")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
    expectList(t, {"ALPHA", "COPY", "ZED"});

    // The copy opens in the editor with the imported lines from line 3.
    t.sendText("COPY");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(1, 62, "COPY   05 LINES")) << t.screenDump();
    auto s = t.capture();
    EXPECT_EQ(s[2], at(1, "Customer No   999999")) << t.screenDump();
    // The tab after Name moves to column 9, so four spaces replace it.
    EXPECT_EQ(s[3], at(1, "Name    XXXXXXXX")) << t.screenDump();
    EXPECT_EQ(s[4], std::string(80, ' ')) << t.screenDump();
    EXPECT_EQ(s[5], at(1, "Sales")) << t.screenDump();
    EXPECT_EQ(s[6], at(1, "last")) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(3, 1)) << t.screenDump();

    // Back out of the editor and end the run.
    t.sendKeys("F1");
    ASSERT_TRUE(t.waitForText("F8")) << t.screenDump();
    t.sendKeys("F8");
    expectMenuPrompt(t);
    quit(t);
}

} // namespace
} // namespace korvante::e2e
