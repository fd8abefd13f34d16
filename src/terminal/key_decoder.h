#pragma once
// Keys from the characters a terminal sends, independent of its terminal type: an ESC alone
// (nothing follows within the Esc delay) is Esc; the escape sequences of the common terminals
// (xterm, tmux and screen, the Linux console, rxvt) for F1 to F12, the arrows, Home, End,
// Insert and Delete are those keys; every other sequence (Alt+key, unknown CSI and SS3 keys,
// keys with modifiers, mouse reports, bracketed-paste markers) is read whole and ignored.
// Pure, so that it is tested without a terminal.

#include <optional>
#include <string>

#include "terminal/key.h"

namespace korvante {

// The characters of the keyboard, each within a time limit.
class CharSource {
public:
    enum class Got {
        Char,
        TimedOut,
        Stopped
    };
    virtual ~CharSource() = default;
    // The next character into c. timeoutMs < 0 waits as long as it takes. Stopped: the input
    // has ended or the program was asked to stop.
    virtual Got next(char32_t& c, int timeoutMs) = 0;
};

// How long the character after an ESC may take before the ESC is Esc alone.
constexpr int escDelayMs = 25;
// How long each further character of a started sequence may take.
constexpr int sequenceCharMs = 100;

// One escape sequence, fed the characters after its ESC.
class EscapeSequence {
public:
    // Returns true when the character completes the sequence.
    bool feed(char32_t c);
    // The key of the sequence: after a complete one, or when the next character did not come
    // in time (then an ESC alone is Esc, and a sequence broken off is ignored). Nothing: the
    // sequence is ignored.
    std::optional<Key> key() const;

private:
    enum class State {
        Start,      // right after the ESC
        Csi,        // ESC [ and parameters
        CsiBracket, // ESC [ [ (Linux console F1 to F5)
        Mouse,      // ESC [ M and its three bytes
        Ss3,        // ESC O and parameters
        Done,
    };

    State state_ = State::Start;
    bool fed_ = false;
    bool meta_ = false;         // ESC ESC: Alt with a sequence, ignored
    bool intermediate_ = false; // a CSI with intermediate bytes is no key
    bool overlong_ = false;
    std::u32string params_;
    int mouseBytes_ = 0;
    std::optional<Key> key_;
};

// The next key with a meaning from the source, escape sequences decoded and ignored ones
// skipped; Closed when the source stopped.
Key decodeNextKey(CharSource& source);

} // namespace korvante
