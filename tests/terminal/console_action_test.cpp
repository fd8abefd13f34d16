// A key that acts during a console pause without ending it (the try key of the generation
// summary), and the terminal given away meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "terminal/memory_backend.h"
#include "terminal/terminal.h"

namespace korvante {
namespace {

TEST(ConsoleAction, TheKeyActsAndThePauseGoesOnWhereItWas) {
    MemoryBackend backend;
    Terminal t(backend);
    t.consoleWrite("list");
    t.show("prompt: ");
    backend.type("a").fkey(5).type("b").fkey(6).fkey(5).enter();
    int runs = 0;
    Screen during;
    const std::string line = t.consoleReadLine(1, {Key::function(5), [&] {
                                                       ++runs;
                                                       t.suspend();
                                                       during = backend.shown();
                                                       t.resume();
                                                   }});
    EXPECT_EQ(line, "a");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(backend.suspends(), 2);
    EXPECT_EQ(backend.resumes(), 2);
    // After the action the screen and the cursor are as they were when its key was read.
    EXPECT_EQ(backend.atKey(1).line(2).substr(0, 10), "prompt: a ");
    EXPECT_EQ(backend.atKey(2), backend.atKey(1));
    EXPECT_EQ(backend.atKey(2).cursorCol, 10);
    EXPECT_EQ(backend.atKey(5), backend.atKey(4));
    EXPECT_EQ(during.line(1).substr(0, 4), "list");
    // Only the action's key acts: F6 is ignored as before.
    EXPECT_EQ(t.screen().line(2).substr(0, 11), "prompt: ab ");
}

} // namespace
} // namespace korvante
