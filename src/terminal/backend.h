#pragma once
// What the Terminal needs from a real or simulated terminal.

#include "terminal/key.h"
#include "terminal/screen.h"

namespace korvante {

class Backend {
public:
    virtual ~Backend() = default;
    // Make the screen model visible (a real back-end paints only the cells that changed).
    virtual void render(const Screen& screen) = 0;
    // Wait for the next key. Returns Key::Type::Closed at the end of input or when the
    // program has been asked to stop; every later call returns Closed again.
    virtual Key readKey() = 0;
    // Sound the bell: a typed key was refused.
    virtual void bell() = 0;
    // Give the terminal to another program for a while: its normal modes, the screen as the
    // shell left it. resume() takes it back and paints the whole screen model again, as it
    // was before.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

} // namespace korvante
