/*
 * Drives the program from the banner to the end of the run with scripted keys and checks the main
 * menu and the ways out of it. A test queues keys in a MemoryBackend, passes it to run() and can
 * then look at atKey(k), the screen as it stood when key k, counted from 0, was about to be read.
 * The two keys that firstStart() queues are keys 0 and 1, so the next key a test adds is key 2 and
 * sees the menu. Adding or removing a key in a script shifts the later indexes in that test.
 */
#include <array>

#include "app_fixture.h"
#include "library/form_store.h"

namespace korvante::tests {
namespace {

using test_support::mainMenuLines;

const std::string& title = test_support::menuTitle;
const std::string blank(80, ' ');

void expectLines(const Screen& s, const std::array<std::string, 25>& expected) {
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(s.line(n), expected[n - 1]) << "line " << n;
}

// expectLines() compares text only, so a cursor left in the wrong place shows up only here.
void expectAtPrompt(const Screen& s) {
    EXPECT_EQ(s.cursorLine, 12);
    EXPECT_EQ(s.cursorCol, 32);
}

TEST_F(AppTest, MenuShowsTitleKeysNoticeAndPrompt) {
    MemoryBackend keys;
    firstStart(keys).esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);
    expectLines(keys.atKey(2), mainMenuLines());
    expectAtPrompt(keys.atKey(2));
}

TEST_F(AppTest, EscAndF10EndTheRun) {
    for (int f10 = 0; f10 <= 1; ++f10) {
        SCOPED_TRACE(f10 ? "F10" : "Esc");
        MemoryBackend keys;
        firstStart(keys);
        if (f10)
            keys.fkey(10);
        else
            keys.esc();
        Outcome o = run(keys);
        EXPECT_EQ(o.next, Next::EndRun);
        EXPECT_EQ(o.message, "");
        EXPECT_EQ(o.exitStatus, 0);
        // EndRun alone would also fit a run that stopped before the menu; a used-up script shows
        // that the last key was really read.
        EXPECT_TRUE(keys.scriptDone());
    }
}

// Key 3 is the second F6 and sees the effect of the first; key 4 is Esc and sees the effect of the
// second.
TEST_F(AppTest, F6TogglesModeTextWithoutRedrawingTheMenu) {
    MemoryBackend keys;
    firstStart(keys).fkey(6).fkey(6).esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);
    auto expected = mainMenuLines();
    expected[0] = lineWith(2, "Report Mode", title);
    expectLines(keys.atKey(3), expected);
    expectAtPrompt(keys.atKey(3));
    expected[0] = lineWith(2, "Screen Mode", title);
    expectLines(keys.atKey(4), expected);
}

TEST_F(AppTest, EnterOnAnEmptyNameAsksAgainWithoutRedraw) {
    MemoryBackend keys;
    firstStart(keys).fkey(6).enter().type("  ").enter().esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);
    auto expected = mainMenuLines();
    expected[0] = lineWith(2, "Report Mode", title);
    // F6 is key 2, Enter 3, the two blanks 4 and 5, Enter 6 and Esc 7. Screen 4 follows Enter on
    // nothing and screen 7 Enter on blanks, so both must count as an empty name.
    for (std::size_t k : {4u, 7u}) {
        SCOPED_TRACE(k);
        expectLines(keys.atKey(k), expected);
        expectAtPrompt(keys.atKey(k));
    }
    EXPECT_TRUE(keys.scriptDone());
}

TEST_F(AppTest, F1ShowsTheSyntaxExampleThenTheFullMenu) {
    MemoryBackend keys;
    firstStart(keys).fkey(6).fkey(1).enter().esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);

    std::array<std::string, 25> example;
    example.fill(blank);
    example[0] = lineWith(2, "Report Mode", title);
    example[2] = lineWith(28, "** Example of screen syntax **");
    // lineWith() lays its text over the line given as third argument: the inner call puts the
    // label at column 2, the outer one the field at column 27.
    example[4] = lineWith(27, "999999", lineWith(2, "Customer No"));
    example[5] = lineWith(27, std::string(45, 'X'), lineWith(2, "Customer Name"));
    example[6] = lineWith(27, "ZZZZ.ZZ-", lineWith(2, "Sales"));
    expectLines(keys.atKey(4), example);

    expectLines(keys.atKey(5), mainMenuLines());
    expectAtPrompt(keys.atKey(5));
}

TEST_F(AppTest, EscOrF9AtTheDeletePromptGoesBackToTheFullMenu) {
    for (int f9 = 0; f9 <= 1; ++f9) {
        SCOPED_TRACE(f9 ? "F9" : "Esc");
        MemoryBackend keys;
        firstStart(keys).fkey(6).fkey(5);
        if (f9)
            keys.fkey(9);
        else
            keys.esc();
        keys.esc();
        Outcome o = run(keys);
        EXPECT_EQ(o.next, Next::EndRun);

        auto expected = mainMenuLines();
        expected[0] = lineWith(2, "Report Mode", title);
        expected[13] = lineWith(5, "Enter name of screen to delete ");
        expectLines(keys.atKey(4), expected);
        // The prompt text ends at column 35 with its trailing blank; the cursor waits further
        // right, at column 40.
        EXPECT_EQ(keys.atKey(4).cursorLine, 14);
        EXPECT_EQ(keys.atKey(4).cursorCol, 40);

        expectLines(keys.atKey(5), mainMenuLines());
        expectAtPrompt(keys.atKey(5));
    }
}

} // namespace
} // namespace korvante::tests

namespace korvante::tests {
namespace {

TEST_F(AppTest, KeysWithoutAMenuFunctionOpenTheEditorForTheFormName) {
    struct Case {
        const char* name;
        void (*keys)(MemoryBackend&);
        std::size_t menuKeys; // keys read at the menu before the editor waits
        const char* status;   // line 1 from column 62
    };
    const Case cases[] = {
        {"F9", [](MemoryBackend& k) { k.fkey(9); }, 1, "E      -- NEW"},
        {"F7 with no name", [](MemoryBackend& k) { k.fkey(7); }, 1, "       -- NEW"},
        {"a name and Enter", [](MemoryBackend& k) { k.line("CUST"); }, 5, "CUST   -- NEW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBackend keys;
        firstStart(keys);
        c.keys(keys);
        keys.fkey(1).fkey(8).esc(); // back out of the editor, then end at the menu
        Outcome o = run(keys);
        EXPECT_EQ(o.next, Next::EndRun);
        EXPECT_TRUE(keys.scriptDone());
        // For CUST, four letters and Enter make menuKeys 5: the editor waits at key 2 + 5 = 7,
        // which is F1, then F8 is key 8 and the Esc at the menu key 4 + 5 = 9. For a single
        // function key the same sums give 3 and 5.
        EXPECT_EQ(keys.atKey(2 + c.menuKeys).line(1).substr(61, 13), c.status);
        expectLines(keys.atKey(4 + c.menuKeys), mainMenuLines());
    }
}

TEST_F(AppTest, EnterAtTheDeletePromptShowsTheFormAndAsksToDeleteIt) {
    {
        // The inner block ends this store's life before run() opens the same library.
        FormStore forms;
        ASSERT_TRUE(forms.create().isOk());
        ASSERT_TRUE(forms.open().isOk());
        FormRecord form;
        form.name.assign("AB");
        form.line(3).assign("Customer No  999999");
        ASSERT_TRUE(forms.write(form).isOk());
    }
    MemoryBackend keys;
    // The library exists already, so the start takes one key instead of two: Enter is key 0, F5
    // key 1, the name and its Enter keys 2 to 4, Y key 5, its Enter key 6 and Esc key 7. Key 5
    // therefore sees the question and key 7 the menu after the deletion.
    keys.enter().fkey(5).line("AB").type("Y").enter().esc();
    Outcome o = run(keys);
    EXPECT_EQ(o.next, Next::EndRun);
    EXPECT_TRUE(keys.scriptDone());

    const Screen& asked = keys.atKey(5);
    EXPECT_EQ(asked.line(1), lineWith(62, "AB     01 LINES", title));
    EXPECT_EQ(asked.line(3), lineWith(1, "Customer No  999999"));
    EXPECT_EQ(asked.line(23), lineWith(1, " Is it Ok to Delete this form? (Y/N)"));
    expectLines(keys.atKey(7), mainMenuLines());

    FormStore forms;
    ASSERT_TRUE(forms.open().isOk());
    FormRecord gone;
    gone.name.assign("AB");
    EXPECT_EQ(forms.read(gone), FileStatus::notFound());
}

TEST_F(AppTest, AnEndOfRunAfterTheEditorEndsTheProgram) {
    // No skeleton program in the directory: the generation after the save ends the run.
    MemoryBackend keys;
    firstStart(keys).line("CUST").line("NAME 999").esc();
    // No Esc for the menu follows: a program that went back there would find no key left to read.
    keys.enter().enter().line("D"); // print N, format Y, default names
    Outcome o = run(keys);
    EXPECT_EQ(o.next, Next::EndRun);
    EXPECT_EQ(o.message, "ERROR ON OPEN FORMIN2");
    EXPECT_NE(o.exitStatus, 0);
    EXPECT_TRUE(keys.scriptDone());
}

TEST_F(AppTest, AFunctionKeyAtTheDeletePromptRunsThatFunction) {
    MemoryBackend keys;
    firstStart(keys).fkey(5).fkey(1).enter().esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);
    EXPECT_EQ(keys.atKey(4).line(3), lineWith(28, "** Example of screen syntax **"));
    expectLines(keys.atKey(5), mainMenuLines());
}

} // namespace
} // namespace korvante::tests
