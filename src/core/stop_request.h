#pragma once
// Whether the program has been asked to stop (SIGTERM, SIGHUP, SIGINT). The signal handler
// sets it; a wait that is not a wait for a key (another program's lock on the library) looks
// at it and gives up at once, so that the run ends without waiting there.

namespace korvante {

// Safe to call from a signal handler.
void requestStop();
bool stopRequested();

// Ends the process by the signal itself (its default action, unblocked), so that its parent
// (a shell, a script) sees that it was stopped, not that it failed; fallbackStatus is the exit
// status only if the signal could not end it. Call it once everything is cleaned up.
[[noreturn]] void endBySignal(int sig, int fallbackStatus);

} // namespace korvante
