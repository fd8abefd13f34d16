/*
 * Checks how a stream of characters is turned into keys when function and arrow keys arrive as
 * escape sequences. ScriptedSource plays a script with pauses in place of a keyboard, and keysOf
 * calls decodeNextKey on it until the key type is Closed. Timing matters because a lone ESC
 * differs from the start of a sequence only by the silence after it. Many scripts therefore end in
 * a plain letter, which shows that decoding resumes at the right character.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvante {
namespace {

using T = Key::Type;

// A pause longer than any wait of the decoder; it cannot be typed.
constexpr char32_t pause = 0x110000;

// Characters as they arrive, with pauses; at the end the input stops.
class ScriptedSource : public CharSource {
public:
    explicit ScriptedSource(std::u32string script) : script_(std::move(script)) {}

    // A negative timeout waits without limit, and any other value gives up at a pause. The actual
    // number is only recorded, so the tests run without real delays.
    Got next(char32_t& c, int timeoutMs) override {
        waits.push_back(timeoutMs);
        while (at_ < script_.size() && script_[at_] == pause) {
            // A timed read uses up one pause and reports it, so two pauses in a row give two
            // timeouts.
            if (timeoutMs >= 0) {
                ++at_;
                return Got::TimedOut;
            }
            ++at_; // waiting as long as it takes outlasts the pause
        }
        // At the end of the script a timed read still reports a timeout, which lets a final ESC be
        // taken as the Esc key. Only an untimed read reports the stop.
        if (at_ >= script_.size()) return timeoutMs >= 0 ? Got::TimedOut : Got::Stopped;
        c = script_[at_++];
        return Got::Char;
    }
    std::vector<int> waits;

private:
    std::u32string script_;
    // Index of the next character or pause to deliver; it only moves forward.
    std::size_t at_ = 0;
};

// Every key the script gives until the input stops.
std::vector<Key> keysOf(std::u32string script) {
    ScriptedSource source(std::move(script));
    std::vector<Key> keys;
    // Closed ends the loop and is not stored, but keys of type Other are, so a table can tell a
    // key that does nothing from a sequence that gives no key at all.
    for (Key k = decodeNextKey(source); k.type != T::Closed; k = decodeNextKey(source))
        keys.push_back(k);
    return keys;
}

Key ch(char c) {
    // The cast keeps bytes above 127 from turning negative where char is signed.
    return Key::character(static_cast<unsigned char>(c));
}
Key of(T t) {
    return Key::of(t);
}
Key fn(int n) {
    return Key::function(n);
}

struct Case {
    const char* what;
    std::u32string input;
    std::vector<Key> keys;
};

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.input), c.keys) << c.what;
}

// The keys of xterm, tmux and screen, the Linux console and rxvt, whatever the terminal type.
TEST(KeyDecoder, KnownSequencesOfCommonTerminals) {
    // Several sequences stand in one script without pauses, so each must end exactly at its last
    // character. A parameter of 1 changes nothing: ESC [ 1 ; 1 A is still Up and ESC [ 15 ; 1 ~ is
    // still F5.
    std::vector<Case> cases = {
        {"xterm F1 to F4", U"\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
        {"rxvt F1 to F5",
         U"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
         {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        {"F6 to F12",
         U"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
        {"Linux console F1 to F5",
         U"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        {"arrows",
         U"\x1b[A\x1b[B\x1b[C\x1b[D",
         {of(T::Up), of(T::Down), of(T::Right), of(T::Left)}},
        {"arrows in application mode",
         U"\x1bOA\x1bOB\x1bOC\x1bOD",
         {of(T::Up), of(T::Down), of(T::Right), of(T::Left)}},
        {"xterm Home and End",
         U"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1H",
         {of(T::Home), of(T::End), of(T::Home), of(T::End), of(T::Home)}},
        {"tmux, screen and Linux Home and End", U"\x1b[1~\x1b[4~", {of(T::Home), of(T::End)}},
        {"rxvt Home and End", U"\x1b[7~\x1b[8~", {of(T::Home), of(T::End)}},
        {"Insert and Delete", U"\x1b[2~\x1b[3~", {of(T::Insert), of(T::Delete)}},
        {"page keys do nothing", U"\x1b[5~\x1b[6~", {of(T::Other), of(T::Other)}},
        {"a modifier of 1 is no modifier", U"\x1b[1;1A\x1b[15;1~", {of(T::Up), fn(5)}},
        {"keypad Enter and digits",
         U"\x1bOM\x1bOp\x1bOy\x1bOk",
         {of(T::Enter), ch('0'), ch('9'), ch('+')}},
    };
    check(cases);
}

TEST(KeyDecoder, OnlyALoneEscIsEsc) {
    // ESC followed at once by another character gives no key, and that character is dropped with
    // it: Alt+Enter must not act as Enter. The literal for Alt+a is split because a hex escape
    // takes every hex digit after it, so \x1bab would be a single character.
    std::vector<Case> cases = {
        {"Esc, then a pause", U"\x1b" + std::u32string(1, pause) + U"a", {of(T::Esc), ch('a')}},
        {"Esc at the end of the input", U"\x1b", {of(T::Esc)}},
        {"Esc twice with pauses",
         U"\x1b" + std::u32string(1, pause) + U"\x1b" + std::u32string(1, pause),
         {of(T::Esc), of(T::Esc)}},
        {"Alt+a",
         U"\x1b"
         U"ab",
         {ch('b')}},
        {"Alt+Enter", U"\x1b\rb", {ch('b')}},
        {"Alt+[ alone", U"\x1b[" + std::u32string(1, pause) + U"b", {ch('b')}},
        {"Alt+O alone", U"\x1bO" + std::u32string(1, pause) + U"b", {ch('b')}},
        {"Alt with a character of no code page",
         U"\x1b\u20ac"
         U"b",
         {ch('b')}},
        {"Alt+Up as ESC ESC [ A", U"\x1b\x1b[Ab", {ch('b')}},
        {"Alt+Esc", U"\x1b\x1b" + std::u32string(1, pause) + U"b", {ch('b')}},
    };
    check(cases);
}

// Sequences the decoder does not know are read whole: nothing of them is typed.
TEST(KeyDecoder, UnknownSequencesAreReadWholeAndIgnored) {
    // If reading stopped too early, the rest of the sequence would show up as keys before the
    // final a. An X10 mouse report carries three more characters after its M, here a blank and two
    // exclamation marks, while the SGR and urxvt reports end at the M. The 40 digits exceed any
    // ordinary integer type, so the parameter must not overflow. A carriage return that breaks off
    // a sequence is dropped with it and gives no Enter.
    std::vector<Case> cases = {
        {"unknown function key", U"\x1b[99~a", {ch('a')}},
        {"F13 and beyond", U"\x1b[25~\x1b[34~a", {ch('a')}},
        {"shifted F1 (xterm)", U"\x1b[1;2Pa", {ch('a')}},
        {"shifted F1 (SS3 with a modifier)", U"\x1bO2Pa", {ch('a')}},
        {"Ctrl+Up", U"\x1b[1;5Aa", {ch('a')}},
        {"Ctrl+F5", U"\x1b[15;5~a", {ch('a')}},
        {"rxvt Shift+Insert and Ctrl+Delete", U"\x1b[2$\x1b[3^\x1b[3@a", {ch('a')}},
        {"a cursor count is no key", U"\x1b[2Aa", {ch('a')}},
        {"Shift+Tab", U"\x1b[Za", {ch('a')}},
        {"focus in and out", U"\x1b[I\x1b[Oa", {ch('a')}},
        {"unknown SS3 key", U"\x1bOza", {ch('a')}},
        {"Linux console: not a function key", U"\x1b[[Za", {ch('a')}},
        {"SGR mouse press and release", U"\x1b[<0;12;5M\x1b[<0;12;5ma", {ch('a')}},
        {"X10 mouse report", U"\x1b[M !!a", {ch('a')}},
        {"X10 mouse report with high coordinates", U"\x1b[M\u00e0\u00ff\u00ffa", {ch('a')}},
        {"urxvt mouse report", U"\x1b[32;12;5Ma", {ch('a')}},
        {"intermediate bytes", U"\x1b[1 qa", {ch('a')}},
        {"private parameters", U"\x1b[?1;2ca", {ch('a')}},
        {"a long parameter text", U"\x1b[" + std::u32string(40, U'1') + U"~a", {ch('a')}},
        {"broken off by a pause", U"\x1b[1;" + std::u32string(1, pause) + U"a", {ch('a')}},
        {"broken off by a control character", U"\x1b[1\ra", {ch('a')}},
    };
    check(cases);
}

TEST(KeyDecoder, PastedTextIsTypedWithoutItsMarkers) {
    // The markers ESC [ 200 ~ and ESC [ 201 ~ give no key, and a carriage return between them is
    // an ordinary Enter. Characters are converted to code page 437, where é is 0x82.
    check({
        {"bracketed paste",
         U"\x1b[200~ab\rc\x1b[201~d",
         {ch('a'), ch('b'), of(T::Enter), ch('c'), ch('d')}},
        {"plain characters",
         U"x\u00e9\t\x7f",
         {ch('x'), Key::character(0x82), of(T::Other), of(T::Backspace)}},
    });
}

// The character after an ESC may take the Esc delay; the rest of a sequence a little longer.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    ScriptedSource source(U"\x1b[15~");
    EXPECT_EQ(decodeNextKey(source), fn(5));
    // The first wait is unlimited, since no key has begun. The [ is awaited for the Esc delay, and
    // then 1, 5 and ~ for the sequence delay each. There is no sixth wait: ~ completes the key, so
    // F5 comes without a further delay.
    EXPECT_EQ(source.waits,
              (std::vector<int>{-1, escDelayMs, sequenceCharMs, sequenceCharMs, sequenceCharMs}));
    EXPECT_EQ(decodeNextKey(source), of(T::Closed));
}

} // namespace
} // namespace korvante
