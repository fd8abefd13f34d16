/*
 * Runs the editor on scripted keys and checks what each way of leaving it does to the form
 * library: saving, backing out and deleting. A script is queued in full before the run; the
 * screens recorded at each key are then compared with the stored forms. For failures, a backend
 * closes or locks the library just before a chosen key, and a later key finds it usable again or
 * still shut. Key positions count from 0, so adding a key to a script moves the positions after
 * it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/form_leaving.h"
#include "editor_fixture.h"
#include "form/form_view.h"
#include "support/lock_wait.h"

namespace korvante::test {
namespace {

using Script = std::function<void(MemoryBackend&)>;

// Starts from a blank name and counts until a read is not OK, so a failed read ends the count just
// as the end of the file does. A library that cannot be read from the start gives 0.
int formsOnFile(FormStore& forms) {
    int n = 0;
    FormRecord record;
    if (!forms.startAfter(FormName{}).isOk()) return 0;
    while (forms.readNext(record).isOk()) ++n;
    return n;
}

// The exit is Saved in each case, even where nothing is stored, so only the comparison with the
// file tells a kept or unstored form from a written one.
TEST_F(EditorTest, SavingStoresWhatTheScreenShows) {
    struct Case {
        const char* name;
        std::optional<FormRecord> before; // on file when the editor opens
        Script keys;                      // Esc follows
        std::optional<FormRecord> after;  // on file afterwards
        ScreenMode mode = ScreenMode::Screen;
    };
    const FormRecord full = formWith(
        "CUST", {{1, "HEAD ONE"}, {2, "HEAD TWO"}, {3, "BODY"}, {4, "MORE"}, {23, "TWENTY-THIRD"}});
    FormRecord replaced = full;
    replaced.line(3) = rowOf("NEW BODY");
    FormRecord deleted = full; // row 3 taken out: line 23 moves up into row 22
    // The shift starts at row 3, so the two HEAD lines stay in place while MORE goes from row 4 to
    // row 3.
    for (int n = 3; n <= 21; ++n) deleted.line(n) = full.line(n + 1);
    deleted.line(22) = full.line(23);
    deleted.line(23) = FormRow{};
    const FormRecord twoRows = formWith("CUST", {{3, "ONE"}, {4, "TWO"}});
    const Case cases[] = {
        {"stored form replaced, lines 1, 2 and 23 kept", full,
         [](MemoryBackend& k) { k.line("NEW BODY"); }, replaced},
        {"row deleted: the stored line 23 reaches row 22", full,
         [](MemoryBackend& k) { k.fkey(6); }, deleted},
        {"every line blanked: stored version kept", twoRows,
         [](MemoryBackend& k) { k.line("   ").enter().line("   ").enter(); }, twoRows},
        {"every line blanked, left without Enter: stored version kept", twoRows,
         [](MemoryBackend& k) { k.type("   ").fkey(10).type("   "); }, twoRows},
        {"new form untouched: not stored", std::nullopt, [](MemoryBackend&) {}, std::nullopt},
        {"new form typed, left without Enter", std::nullopt,
         [](MemoryBackend& k) { k.type("TYPED").fkey(10); }, formWith("CUST", {{3, "TYPED"}})},
        {"stored row typed over, left with F9", twoRows,
         [](MemoryBackend& k) { k.fkey(10).type("NEW").fkey(9); },
         formWith("CUST", {{3, "ONE"}, {4, "NEW"}})},
        {"new form committed", std::nullopt, [](MemoryBackend& k) { k.fkey(10).line("SECOND"); },
         formWith("CUST", {{4, "SECOND"}})},
        {"report: columns 81 on typed, back to the left view with Esc", std::nullopt,
         [](MemoryBackend& k) { k.enter().type("TAIL").esc(); },
         formWith("CUST", {{3, std::string(80, ' ') + "TAIL"}}), ScreenMode::Report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one library, so each first clears the name the case before may have left
        // there.
        forget("CUST");
        if (c.before) store(*c.before);
        MemoryBackend keys;
        c.keys(keys);
        // In the report case the script's own Esc only returns to the left view; this one leaves
        // the editor.
        keys.esc();
        ASSERT_EQ(run(keys, c.mode), EditorExit::Saved);
        EXPECT_TRUE(keys.scriptDone());
        EXPECT_EQ(stored(), c.after);
        // The count also catches a form stored under some other name, which reading CUST alone
        // would miss.
        EXPECT_EQ(formsOnFile(forms), c.after ? 1 : 0);
        // Every row of the screen copy is committed, stored or not.
        EXPECT_EQ(state.current.lines, state.screenCopy);
    }
}

// Runs a change to the library just before key `at` of the script is read, as if another
// program took it or let it go, or it went away, while the form was open.
class LibraryChanges : public MemoryBackend {
public:
    // Changes due at the same key run in the order they were added. A change must not call this
    // itself, since growing the list would break the loop that is running it.
    void at(std::size_t key, std::function<void()> change) {
        changes_.emplace_back(key, std::move(change));
    }
    Key readKey() override {
        // The number of keys read so far is the position of the key about to be read, so a change
        // for key 4 runs after keys 0 to 3 have been handled.
        for (const auto& [key, change] : changes_)
            if (key == keysRead()) change();
        return MemoryBackend::readKey();
    }

private:
    std::vector<std::pair<std::size_t, std::function<void()>>> changes_;
};

// Another program writing to the library: a second connection holding the write lock.
class OtherWriter {
public:
    OtherWriter() = default;
    // The object owns its connection; a copy would close the same one a second time.
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    ~OtherWriter() { release(); }
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. If a check fails here, the handle stays set and the destructor still closes it.
    void lock() {
        ASSERT_EQ(sqlite3_open("FORMIN.DAT", &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Can be called again without effect, because the handle is cleared at the end. The destructor
    // relies on this after a script has already let the lock go.
    void release() {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Lines 1 to 22 of two screens are the same.
void expectSameForm(const Screen& a, const Screen& b) {
    for (int n = 1; n <= 22; ++n) EXPECT_EQ(a.line(n), b.line(n)) << "line " << n;
}

TEST_F(EditorTest, FailedSaveGoesBackToThePainterWithTheFormAsItWas) {
    const FormRecord twoRows = formWith("CUST", {{3, "ONE"}, {4, "TWO"}});
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "Esc again" : "F1 then F8");
        if (!forms.isOpen()) {
            ASSERT_TRUE(forms.open().isOk());
        }
        forget("CUST");
        store(twoRows);
        std::string reason;
        LibraryChanges keys;
        keys.fkey(10).type("NEW"); // keys 0-3: row 4 typed over, not committed
        keys.at(4, [&] { forms.close(); });
        keys.esc(); // 4: the save fails
        keys.at(5, [&] {
            // The text is copied before the library is opened again, so that it is the reason of
            // the failed save that gets compared.
            reason = forms.lastFailure().text();
            if (again) {
                EXPECT_TRUE(forms.open().isOk());
            }
        });
        if (again)
            keys.esc();
        else
            keys.fkey(1).fkey(8);
        // The second Esc finds the library open and saves. F1 then F8 leaves without saving while
        // the library is still closed.
        ASSERT_EQ(run(keys), again ? EditorExit::Saved : EditorExit::BackedOut);
        EXPECT_TRUE(keys.scriptDone());

        const Screen& back = keys.atKey(5);
        // Key 4 is the failing Esc and key 5 the first key after it, so these two screens stand on
        // either side of the failure.
        expectSameForm(back, keys.atKey(4));
        EXPECT_EQ(back.line(4), lineAt("NEW"));
        EXPECT_EQ(back.line(23), std::string(editor_text::leftHelp));
        EXPECT_NE(reason.find("not open"), std::string::npos) << reason;
        EXPECT_EQ(back.line(24), padded(reason, 80));
        expectCursor(back, 4, 1);

        // Only the Esc again pass reopens the library during its script; after F1 and F8 it must
        // be opened here before the stored form can be read.
        if (!forms.isOpen()) {
            ASSERT_TRUE(forms.open().isOk());
        }
        EXPECT_EQ(stored(), again ? formWith("CUST", {{3, "ONE"}, {4, "NEW"}}) : twoRows);
    }
}

TEST_F(EditorTest, SaveWhileAnotherProgramWritesTheLibraryWaitsThenGoesBack) {
    const test_support::ShortLockWait shortWait;
    OtherWriter other;
    std::string reason;
    LibraryChanges keys;
    // ONE and its Enter are keys 0 to 3 and TWO is keys 4 to 6, so row 4 is still uncommitted when
    // the lock is taken.
    keys.line("ONE").type("TWO"); // keys 0-6
    keys.at(7, [&] { other.lock(); });
    keys.esc(); // 7: the save waits for the lock, then fails
    // The lock is let go before key 8 is handled, so the second Esc can write both rows.
    keys.at(8, [&] {
        reason = forms.lastFailure().text();
        other.release();
    });
    keys.esc(); // 8: saved
    ASSERT_EQ(run(keys), EditorExit::Saved);
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_NE(reason.find("busy"), std::string::npos) << reason;
    const Screen& back = keys.atKey(8);
    expectSameForm(back, keys.atKey(7));
    EXPECT_EQ(back.line(24), padded(reason, 80));
    expectCursor(back, 4, 1);
    EXPECT_EQ(stored(), formWith("CUST", {{3, "ONE"}, {4, "TWO"}}));
}

TEST_F(EditorTest, DeleteAsksUntilYOrN) {
    struct Case {
        const char* name;
        Script answers;
        int questions;
        bool deleted;
    };
    const Case cases[] = {
        {"Y", [](MemoryBackend& k) { k.line("Y"); }, 1, true},
        {"N", [](MemoryBackend& k) { k.line("N"); }, 1, false},
        {"lower-case y is a capital", [](MemoryBackend& k) { k.line("y"); }, 1, true},
        {"Y with Esc", [](MemoryBackend& k) { k.type("Y").esc(); }, 1, true},
        {"Y with F5", [](MemoryBackend& k) { k.type("Y").fkey(5); }, 1, true},
        {"nothing, then x, then N", [](MemoryBackend& k) { k.enter().line("x").line("N"); }, 3,
         false},
    };
    // Rows 3 and 5 are filled and row 4 is blank, yet the heading below says 03 LINES: the count
    // runs to the last filled row.
    const FormRecord form = formWith("CUST", {{3, "ONE"}, {5, "THREE"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget("CUST");
        forget("OTHER");
        store(form);
        store(formWith("OTHER", {{3, "KEPT"}}));
        MemoryBackend keys;
        c.answers(keys);
        // Deleted is returned for N as well, so whether the form went is read from the library.
        ASSERT_EQ(run(keys, ScreenMode::Screen, true), EditorExit::Deleted);
        EXPECT_TRUE(keys.scriptDone());

        const Screen& asked = keys.atKey(0);
        EXPECT_EQ(asked.line(1), padded(menuTitle, 61) + padded("CUST   03 LINES", 19));
        EXPECT_EQ(asked.line(3), lineAt("ONE"));
        EXPECT_EQ(asked.line(5), lineAt("THREE"));
        EXPECT_EQ(asked.line(23), lineAt(editor_text::deleteQuestion));
        expectCursor(asked, 23, 42);
        // Every question opens empty again at the same place.
        std::size_t last = keys.keysRead() - 1;
        // Only the first 41 characters are compared, because column 42 holds the typed answer by
        // the time the last key is read.
        EXPECT_EQ(keys.atKey(last).line(23).substr(0, 41), asked.line(23).substr(0, 41));
        expectCursor(keys.atKey(last), 23, 42);
        int questions = 0;
        // A blank column 42 means a question with no answer yet. For Enter, x, Enter, N, Enter it
        // is blank at keys 0, 1 and 3, which makes three questions; at keys 2 and 4 it holds a
        // letter.
        for (std::size_t i = 0; i < keys.keysRead(); ++i)
            if (i == 0 || keys.atKey(i).line(23)[41] == ' ') ++questions;
        EXPECT_EQ(questions, c.questions);

        EXPECT_EQ(stored().has_value(), !c.deleted);
        // The second form shows that the delete takes no more than the name it was given.
        EXPECT_TRUE(stored("OTHER").has_value());
    }
}

TEST_F(EditorTest, DeletingANameNotOnFile) {
    store(formWith("OTHER", {{3, "KEPT"}}));
    MemoryBackend keys;
    ASSERT_EQ(run(keys, ScreenMode::Screen, true), EditorExit::Deleted);
    // No key is read, so a name that is not on file is never asked about.
    EXPECT_EQ(keys.keysRead(), 0u);
    EXPECT_FALSE(stored().has_value());
    EXPECT_EQ(formsOnFile(forms), 1);
}

TEST(DeleteForm, NotOnFileMessage) {
    // The message is shown where the menu takes over at once; the screen model keeps it.
    MemoryBackend backend;
    Terminal terminal(backend);
    FormStore forms;
    EditorState state;
    // The store is not opened here; the message has to follow from this flag.
    state.found = false;
    deleteForm(terminal, forms, state);
    EXPECT_EQ(terminal.screen().line(23), lineAt(editor_text::notOnFile, 5));
}

TEST_F(EditorTest, FailedDeleteAsksAgainWithTheReason) {
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "Y again" : "N");
        if (!forms.isOpen()) {
            ASSERT_TRUE(forms.open().isOk());
        }
        forget("CUST");
        store(formWith("CUST", {{3, "ONE"}}));
        std::string reason;
        LibraryChanges keys;
        // Key 1 is the Enter after Y, so the form was found and the question asked before the
        // library closes.
        keys.at(1, [&] { forms.close(); });
        keys.line("Y"); // 0-1: the delete fails
        keys.at(2, [&] {
            reason = forms.lastFailure().text();
            if (again) {
                EXPECT_TRUE(forms.open().isOk());
            }
        });
        keys.line(again ? "Y" : "N"); // 2-3
        ASSERT_EQ(run(keys, ScreenMode::Screen, true), EditorExit::Deleted);
        EXPECT_TRUE(keys.scriptDone());

        const Screen& asked = keys.atKey(2);
        expectSameForm(asked, keys.atKey(0));
        EXPECT_EQ(asked.line(23), lineAt(editor_text::deleteQuestion));
        EXPECT_NE(reason.find("not open"), std::string::npos) << reason;
        EXPECT_EQ(asked.line(24), padded(reason, 80));
        expectCursor(asked, 23, 42);

        if (!forms.isOpen()) {
            ASSERT_TRUE(forms.open().isOk());
        }
        // With N the form is still there, although the first Y had asked for its removal.
        EXPECT_EQ(stored().has_value(), !again);
    }
}

} // namespace
} // namespace korvante::test
