// Leaving the painter with Esc: what the screen shows is stored, and a save that cannot be
// done (another program holds the library) goes back to the painter with nothing lost.

#include <sqlite3.h>

#include <string>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// Another program writing to the library: a connection holding its write lock.
class OtherWriter {
public:
    explicit OtherWriter(const std::filesystem::path& library) {
        if (sqlite3_open(library.c_str(), &db_) == SQLITE_OK)
            locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    ~OtherWriter() { release(); }

    bool locked() const { return locked_; }
    void release() {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
        locked_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

TEST(PainterSave, BusyLibraryKeepsThePainterThenEscStoresWhatTheScreenShows) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    // The last row is typed and not ended with Enter.
    const StoredForm form{"CUST", {" Customer No   999999", " Name   XXXXXXXXXX"}};
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, form, true));
    const auto painted = t.capture();

    OtherWriter other(t.dir() / "FORMIN.DAT");
    ASSERT_TRUE(other.locked());
    t.sendKeys("Escape");
    // The write waits for the lock, then the painter is back as it was, the reason below it.
    ASSERT_TRUE(t.waitForText("the library is busy")) << t.screenDump();
    const auto back = t.capture();
    for (int n = 1; n <= 22; ++n) EXPECT_EQ(back[n - 1], painted[n - 1]) << "line " << n;
    EXPECT_EQ(back[22], at(1, "F9 Up    F10 Down    F1 Quit    Esc Exit    F5 Insert    "
                              "F6 Delete    F3/F4 Pick"));
    EXPECT_EQ(back[23].rfind("FORMIN.DAT: the library is busy", 0), 0u) << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();

    // Once the other program lets go, Esc stores the form and the questions follow.
    other.release();
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    expectStoredForms(t.dir(), {form});
}

} // namespace
} // namespace korvante::e2e
