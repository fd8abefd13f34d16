#include <gtest/gtest.h>

#include <functional>

#include "editor/form_leaving.h"
#include "editor_fixture.h"

namespace korvante::test {
namespace {

using Script = std::function<void(MemoryBackend&)>;

int formsOnFile(FormStore& forms) {
    int n = 0;
    FormRecord record;
    if (!forms.startAfter(FormName{}).isOk()) return 0;
    while (forms.readNext(record).isOk()) ++n;
    return n;
}

TEST_F(EditorTest, SavingStoresWhatWasCommitted) {
    struct Case {
        const char* name;
        std::optional<FormRecord> before; // on file when the editor opens
        Script keys;                      // Esc follows
        std::optional<FormRecord> after;  // on file afterwards
        bool copiesAgree = true;
    };
    const FormRecord full = formWith(
        "CUST", {{1, "HEAD ONE"}, {2, "HEAD TWO"}, {3, "BODY"}, {4, "MORE"}, {23, "TWENTY-THIRD"}});
    FormRecord replaced = full;
    replaced.line(3) = rowOf("NEW BODY");
    FormRecord deleted = full; // row 3 taken out: line 23 moves up into row 22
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
        {"new form untouched: not stored", std::nullopt, [](MemoryBackend&) {}, std::nullopt},
        {"new form typed, not committed: not stored", std::nullopt,
         [](MemoryBackend& k) { k.type("TYPED").fkey(10); }, std::nullopt, false},
        {"new form committed", std::nullopt, [](MemoryBackend& k) { k.fkey(10).line("SECOND"); },
         formWith("CUST", {{4, "SECOND"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget("CUST");
        if (c.before) store(*c.before);
        MemoryBackend keys;
        c.keys(keys);
        keys.esc();
        ASSERT_EQ(run(keys), EditorExit::Saved);
        EXPECT_TRUE(keys.scriptDone());
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(formsOnFile(forms), c.after ? 1 : 0);
        // The two copies differ only where a row was typed on and not committed.
        EXPECT_EQ(state.screenCopy == state.current.lines, c.copiesAgree);
    }
}

// Closes the library when key `at` is read, as if it went away while the form was open.
class LosingLibrary : public MemoryBackend {
public:
    LosingLibrary(FormStore& forms, std::size_t at) : forms_(forms), at_(at) {}
    Key readKey() override {
        if (keysRead() == at_) forms_.close();
        return MemoryBackend::readKey();
    }

private:
    FormStore& forms_;
    std::size_t at_;
};

TEST_F(EditorTest, FailedSaveIsShownUntilAKeyIsPressed) {
    LosingLibrary keys(forms, 4);
    keys.line("NEW").esc().enter();
    ASSERT_EQ(run(keys), EditorExit::Saved);
    EXPECT_TRUE(keys.scriptDone());
    const Screen& s = keys.atKey(5);
    EXPECT_FALSE(forms.errorText().empty());
    EXPECT_EQ(s.line(23), lineAt(""));
    EXPECT_EQ(s.line(24), padded(forms.errorText(), 80));
    expectCursor(s, 24, 80);
    ASSERT_TRUE(forms.open().isOk());
    EXPECT_FALSE(stored().has_value());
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
    const FormRecord form = formWith("CUST", {{3, "ONE"}, {5, "THREE"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget("CUST");
        forget("OTHER");
        store(form);
        store(formWith("OTHER", {{3, "KEPT"}}));
        MemoryBackend keys;
        c.answers(keys);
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
        EXPECT_EQ(keys.atKey(last).line(23).substr(0, 41), asked.line(23).substr(0, 41));
        expectCursor(keys.atKey(last), 23, 42);
        int questions = 0;
        for (std::size_t i = 0; i < keys.keysRead(); ++i)
            if (i == 0 || keys.atKey(i).line(23)[41] == ' ') ++questions;
        EXPECT_EQ(questions, c.questions);

        EXPECT_EQ(stored().has_value(), !c.deleted);
        EXPECT_TRUE(stored("OTHER").has_value());
    }
}

TEST_F(EditorTest, DeletingANameNotOnFile) {
    store(formWith("OTHER", {{3, "KEPT"}}));
    MemoryBackend keys;
    ASSERT_EQ(run(keys, ScreenMode::Screen, true), EditorExit::Deleted);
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
    state.found = false;
    deleteForm(terminal, forms, state);
    EXPECT_EQ(terminal.screen().line(23), lineAt(editor_text::notOnFile, 5));
}

TEST_F(EditorTest, FailedDeleteIsShown) {
    store(formWith("CUST", {{3, "ONE"}}));
    LosingLibrary keys(forms, 1);
    keys.line("Y").enter();
    ASSERT_EQ(run(keys, ScreenMode::Screen, true), EditorExit::Deleted);
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_EQ(keys.atKey(2).line(24), padded(forms.errorText(), 80));
    ASSERT_TRUE(forms.open().isOk());
    EXPECT_TRUE(stored().has_value());
}

} // namespace
} // namespace korvante::test
