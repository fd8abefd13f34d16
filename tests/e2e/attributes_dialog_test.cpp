// The painter's attributes dialog in a real terminal: set, changed and cleared, the screen
// given back exactly, the field marked bright under F12, the attributes in FIELDIN.DAT.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// The attribute texts stored in FIELDIN.DAT, one "key=text" each; "none" without a table.
std::string storedAttributes(const std::filesystem::path& library) {
    sqlite3* db = nullptr;
    std::string out = "none";
    if (sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, text FROM side ORDER BY key", -1, &st, nullptr) ==
            SQLITE_OK) {
            out.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                out += std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, 0))) +
                       "=" +
                       std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return out;
}

constexpr std::string_view row3 = " Qty 999  Code XX";

// The cursor on the Qty field of row 3, the dialog opened with Ctrl-A or F11.
void openDialog(TmuxSession& t, std::string_view key) {
    t.sendKeys(key);
    ASSERT_TRUE(t.waitFor(23, 1, "Field at line 03 column 6, 1 of 17")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(25, 1)) << t.screenDump();
}

TEST(AttributesDialogE2E, SetChangeAndClearWithTheScreenGivenBackExactly) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenuFirstStart(t);
    openForm(t, "CUST", "CUST   -- NEW");
    t.sendText(row3);
    t.sendKeys("Enter Up Right Right Right Right Right");
    ASSERT_TRUE(t.waitForCursor(3, 6)) << t.screenDump();
    const auto before = t.captureStyled();

    // Set: a colour and highlight; Esc keeps them and gives the screen back.
    ASSERT_NO_FATAL_FAILURE(openDialog(t, "C-a"));
    t.sendText("red");
    t.sendKeys("Enter Enter");
    ASSERT_TRUE(t.waitFor(24, 1, "Highlight (Y/N)")) << t.screenDump();
    t.sendText("y");
    t.sendKeys("Escape");
    EXPECT_TRUE(t.waitForStyled(before)) << t.screenDump();
    EXPECT_EQ(t.cursor(), (std::pair{3, 6}));

    // F12 marks the field bright red: bold with colour 31.
    t.sendKeys("F12");
    ASSERT_TRUE(t.waitFor(25, 1, "F12 Fields: numeric alphanumeric")) << t.screenDump();
    const std::string marked = t.captureStyled()[2];
    EXPECT_NE(marked.find(" Qty \x1b[1m\x1b[31m\x1b[40m999"), std::string::npos) << marked;
    t.sendKeys("F12");
    ASSERT_TRUE(t.waitForStyled(before)) << t.screenDump();

    // Change: F11 opens it showing the values; blue replaces red; a bad answer is refused.
    ASSERT_NO_FATAL_FAILURE(openDialog(t, "F11"));
    EXPECT_EQ(t.line(25).substr(0, 4), "red ");
    t.sendText("blue");
    t.sendKeys("Enter");
    t.sendText("pink");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(24, 1, "Not taken: background is not a colour")) << t.screenDump();
    t.sendKeys("DC DC DC DC Enter");
    ASSERT_TRUE(t.waitFor(24, 1, "Highlight (Y/N)")) << t.screenDump();
    EXPECT_EQ(t.line(25).substr(0, 2), "Y ");
    t.sendKeys("Escape");
    EXPECT_TRUE(t.waitForStyled(before)) << t.screenDump();

    saveAndLeave(t);
    EXPECT_EQ(storedAttributes(t.dir() / "FIELDIN.DAT"),
              "CUST    0101=foreground: blue\nhighlight: yes\n");

    // Clear: every answer blanked; the record of attributes goes.
    openForm(t, "CUST", "CUST   01 LINES");
    t.sendKeys("Right Right Right Right Right");
    ASSERT_TRUE(t.waitForCursor(3, 6)) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(openDialog(t, "C-a"));
    EXPECT_EQ(t.line(25).substr(0, 5), "blue ");
    t.sendKeys("DC DC DC DC Enter Enter");
    ASSERT_TRUE(t.waitFor(24, 1, "Highlight (Y/N)")) << t.screenDump();
    t.sendText("n");
    t.sendKeys("Escape");
    ASSERT_TRUE(t.waitForCursor(3, 6)) << t.screenDump();
    saveAndLeave(t);
    EXPECT_EQ(storedAttributes(t.dir() / "FIELDIN.DAT"), "");
    quit(t);
}

} // namespace
} // namespace korvante::e2e
