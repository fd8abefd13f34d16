// A terminal type the program cannot draw on is refused before anything is shown or created.

#include <filesystem>
#include <string>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

// The session exports its extra environment after its own TERM, so each value here replaces
// tmux-256color for the command.
TEST(TerminalTypes, TypesWithoutCursorAddressingAndUnknownTypesAreRefused) {
    KORVANTE_REQUIRE_TMUX();
    for (const char* term : {"dumb", "no-such-terminal", ""}) {
        SCOPED_TRACE(term);
        // The harness runs this behind exec in dir(), so err.txt lands there and the messages stay
        // off the screen.
        TmuxSession t({.command = std::string(KORVANTE_BINARY) + " 2> err.txt",
                       .env = {std::string("TERM=") + term}});
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_EQ(t.waitForExit(), 2) << t.screenDump();
        const std::string err = t.readFile("err.txt");
        EXPECT_EQ(err.rfind("korvante: ", 0), 0u) << err;
        EXPECT_NE(err.find("'" + std::string(term) + "'"), std::string::npos) << err;
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_FALSE(std::filesystem::exists(t.dir() / "FORMIN.DAT"));
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
}

} // namespace
} // namespace korvante::e2e
