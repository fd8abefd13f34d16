// The subcommands run while an interactive copy of the program has the same library open:
// both see each other's changes, and neither waits for the other.

#include <gtest/gtest.h>

#include "e2e/cli_steps.h"
#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

TEST(CliBesideInteractive, BothWorkOnTheOpenLibrary) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    reachMenuFirstStart(t); // FORMIN.DAT is made and stays open
    auto korvante = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {KORVANTE_BINARY, "-C", t.dir().string()});
        ProcessResult r = runProcess(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args) << "\n" << describe(r);
        return r.out;
    };

    t.writeFile("new.txt", " Imported from a script   XXXX\n");
    korvante({"import", "--name", "NEW", "new.txt"});
    t.sendKeys("F2");
    ASSERT_TRUE(t.waitFor(14, 5, "NEW")) << t.screenDump();
    expectMenuPrompt(t);

    // A form painted and saved in the interactive copy is there for the script at once.
    paintNewForm(t, exampleForm());
    saveAndLeave(t);
    EXPECT_EQ(korvante({"list"}), "CUST\nNEW\n");
    EXPECT_NE(korvante({"export", "CUST"}).find("| Customer No "), std::string::npos);
    EXPECT_NE(korvante({"generate", "CUST"}).find("FORMOUT9.COB\n"), std::string::npos);

    korvante({"delete", "NEW"});
    t.sendKeys("F2");
    ASSERT_TRUE(t.waitFor(14, 5, "CUST")) << t.screenDump();
    EXPECT_EQ(t.capture()[14], std::string(80, ' '));
    expectMenuPrompt(t);
    quit(t);
    EXPECT_EQ(korvante({"list"}), "CUST\n");
}

} // namespace
} // namespace korvante::e2e
