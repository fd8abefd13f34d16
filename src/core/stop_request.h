#pragma once
// Whether the program has been asked to stop (SIGTERM, SIGHUP, SIGINT). The signal handler
// sets it; a wait that is not a wait for a key (another program's lock on the library) looks
// at it and gives up at once, so that the run ends without waiting there.

namespace korvante {

// Safe to call from a signal handler.
void requestStop();
bool stopRequested();

} // namespace korvante
