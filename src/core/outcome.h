#pragma once
// Where the run goes after an operation.

#include <string>

namespace korvante {

// Every dialogue returns one of these up the call chain, so nothing ends the program from deep
// inside and the terminal is always restored.
enum class Next {
    MainMenu,   // the main menu, drawn anew
    MenuPrompt, // the menu prompt, without redisplay
    EndRun,     // end the program
};

struct [[nodiscard]] Outcome {
    Next next = Next::MainMenu;
    // With EndRun: a message that ended the run, also written to standard error after the
    // terminal is restored. Empty for an ordinary end.
    std::string message;
    int exitStatus = 0;
};

} // namespace korvante
