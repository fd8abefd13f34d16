// From a painted form to a running program: the example form is painted and generated through
// the real program, FORMOUT9.COB is compiled with GnuCOBOL, and the compiled program, with
// nothing set in its environment, stores a record, shows it again on a later run, and changes
// it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/cobol_programs.h"
#include "e2e/e2e_steps.h"
#include "support/expected_texts.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

enum class Naming {
    Default,
    Own
};

// Paints the new form CUST with the three example lines, leaves the painter, declines the
// print, formats, answers the naming question and, for own names, the parameters and the
// three field names; waits for the summary and ends the program.
void paintAndGenerate(TmuxSession& t, Naming naming) {
    ASSERT_NO_FATAL_FAILURE(reachMenuFirstStart(t));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(saveToNamingQuestion(t));
    if (naming == Naming::Default) {
        t.sendText("D");
        t.sendKeys("Enter");
    } else {
        ASSERT_NO_FATAL_FAILURE(answerExampleOwnNames(t));
    }
    ASSERT_TRUE(t.waitFor(3, 1, test_support::exampleSalesNote)) << t.screenDump();
    ASSERT_TRUE(t.waitFor(13, 1, test_support::summaryLines[9])) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(12, 5, "Enter Form Name to Edit")) << t.screenDump();
    quit(t);
}

// Types the key of a stored record and expects its name and sales on the screen, the cursor on
// the name.
void expectStored(TmuxSession& p, const std::string& name) {
    p.sendText("000123");
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) {
        return s[0] == at(1, " Customer No              000123") &&
               s[1] == at(1, " Customer Name            " + name) &&
               s[2] == at(1, " Sales                      12.00");
    })) << p.screenDump();
    ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
}

void roundTrip(Naming naming) {
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    ASSERT_NO_FATAL_FAILURE(paintAndGenerate(t, naming));

    const ProcessResult cobc = compileProgram(t.dir());
    ASSERT_EQ(cobc.status, 0) << cobc.out << cobc.err;

    {
        // A new customer: number, name and sales; the last digit of sales ends the entry and
        // the record is written. Esc on the empty key ends the program.
        TmuxSession p(compiledProgram(t.dir()));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 0));
        const pid_t pid = p.programPid();
        ASSERT_TRUE(fs::exists("/proc/" + std::to_string(pid) + "/environ"));
        EXPECT_EQ(cobolSettingsOf(pid), std::vector<std::string>{});
        ASSERT_NO_FATAL_FAILURE(typeKeyAndName(p));
        p.sendText("0012");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
    {
        // The stored record is shown again; a new name ended with F10 is rewritten at once.
        TmuxSession p(compiledProgram(t.dir()));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "ACME TOOLS"));
        p.sendText("ACME WORKS");
        p.sendKeys("F10");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
    {
        // The changed name, the sales kept; Esc leaves the record unchanged.
        TmuxSession p(compiledProgram(t.dir()));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "ACME WORKS"));
        p.sendKeys("Escape");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1));
        // Shown again, then deleted with F7 on the last field.
        ASSERT_NO_FATAL_FAILURE(expectStored(p, "ACME WORKS"));
        p.sendKeys("Enter");
        ASSERT_TRUE(p.waitForCursor(3, 27)) << p.screenDump();
        p.sendKeys("F7");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 0));
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
    {
        // The deleted key is new again; Esc steps back from the name to the key, and Esc
        // there ends the program.
        TmuxSession p(compiledProgram(t.dir()));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 0));
        p.sendText("000123");
        ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
        EXPECT_EQ(p.capture()[1], at(1, " Customer Name")) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_TRUE(p.waitForCursor(1, 27)) << p.screenDump();
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
}

TEST(CobolRoundTrip, OwnNamesAndFileParameters) {
    KORVANTE_REQUIRE_TMUX();
    roundTrip(Naming::Own);
}

TEST(CobolRoundTrip, DefaultNamesOnANewForm) {
    KORVANTE_REQUIRE_TMUX();
    roundTrip(Naming::Default);
}

} // namespace
} // namespace korvante::e2e
