// Terminal faults in the middle of work: a window made too small while a row is being typed,
// and the program stopped by a signal in the editor or in a dialogue.

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

const std::vector<StoredForm> storedForms = {
    {"CUST", {" Customer No   999999", " Name          XXXXXXXXXX"}},
    {"ITEM", {" Item          XXXXXX   Price ZZZ9.99"}},
};

TEST(EditingFaults, SmallWindowWhileTypingRepaintsAllAndKeepsTheRow) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenu(t);
    paintNewForm(t, {"CUST", {" Customer No   999999", " Name   XXXX"}}, true);
    const auto before = t.capture();
    const auto cursor = t.cursor();

    t.resize(60, 20);
    ASSERT_TRUE(t.waitFor(1, 1, "Please enlarge the window")) << t.screenDump();
    t.resize(80, 25);
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) { return s == before; }))
        << t.screenDump();
    EXPECT_TRUE(t.waitForCursor(cursor.first, cursor.second)) << t.screenDump();

    // The row goes on from where it was.
    t.sendText(" more");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForCursor(5, 1)) << t.screenDump();
    saveAndLeave(t);
    quit(t);
    expectStoredForms(t.dir(), {{"CUST", {" Customer No   999999", " Name   XXXX more"}}});
}

TEST(EditingFaults, SignalInTheEditorOrADialogueKeepsTheLibraryWhole) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession first;
    ASSERT_TRUE(first.started()) << first.startError();
    reachMenu(first);
    for (const auto& f : storedForms) {
        paintNewForm(first, f);
        saveAndLeave(first);
    }
    quit(first);
    const std::string library = first.readFile("FORMIN.DAT");

    for (auto [sig, status] : {std::pair{SIGTERM, 143}, {SIGHUP, 129}}) {
        SCOPED_TRACE(sig);
        {
            // In the editor, with a changed form not yet saved: the stored one stays.
            TmuxSession t;
            ASSERT_TRUE(t.started()) << t.startError();
            t.writeFile("FORMIN.DAT", library);
            reachMenu(t);
            t.sendText("CUST");
            t.sendKeys("Enter");
            ASSERT_TRUE(t.waitFor(1, 62, formStatus(storedForms[0]))) << t.screenDump();
            t.sendKeys("Down Down");
            t.sendText(" Typed but never saved");
            ASSERT_TRUE(t.waitFor(5, 1, " Typed but never saved")) << t.screenDump();
            ASSERT_TRUE(t.signalProgram(sig));
            EXPECT_EQ(t.waitForExit(), status) << t.screenDump();
            EXPECT_TRUE(t.shellWorks()) << t.screenDump();
            expectStoredForms(t.dir(), storedForms);
        }
        {
            // At the print question, after the form was saved: it is on file whole.
            TmuxSession t;
            ASSERT_TRUE(t.started()) << t.startError();
            t.writeFile("FORMIN.DAT", library);
            reachMenu(t);
            const StoredForm added{"NEWF", {" Saved before the signal   ZZ9"}};
            paintNewForm(t, added);
            saveToPrintQuestion(t);
            ASSERT_TRUE(t.signalProgram(sig));
            EXPECT_EQ(t.waitForExit(), status) << t.screenDump();
            EXPECT_TRUE(t.shellWorks()) << t.screenDump();
            auto all = storedForms;
            all.push_back(added);
            expectStoredForms(t.dir(), all);
        }
    }
}

} // namespace
} // namespace korvante::e2e
