// Any characters from the keyboard through the key decoder. Two kinds of input, by the first
// byte. Raw: any characters and pauses; decoding ends, waits only as the Esc delay says, a
// text without ESC gives exactly its characters' keys, and Esc comes only from an ESC followed
// by a pause. Tokens: known sequences, characters, lone Escs, and sequences that mean nothing
// here (Alt+key, modified keys, mouse reports, paste markers, unknown function keys), run
// together; exactly the keys of the known ones and the characters come out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "terminal/key_decoder.h"
#include "terminal/typed_key.h"

namespace korvante::fuzz {
namespace {

using T = Key::Type;

constexpr char32_t esc = 0x1B;
constexpr char32_t pause = 0x110000; // longer than any wait; cannot be typed

class ScriptedSource : public CharSource {
public:
    explicit ScriptedSource(const std::u32string& script) : script_(script) {}
    Got next(char32_t& c, int timeoutMs) override {
        FUZZ_CHECK(timeoutMs == -1 || timeoutMs == escDelayMs || timeoutMs == sequenceCharMs,
                   "wait of " + std::to_string(timeoutMs) + " ms");
        if (first_) FUZZ_CHECK(timeoutMs == -1, "the first wait for a key has no limit");
        first_ = false;
        while (at_ < script_.size() && script_[at_] == pause) {
            ++at_;
            if (timeoutMs >= 0) return Got::TimedOut;
        }
        if (at_ >= script_.size()) return timeoutMs >= 0 ? Got::TimedOut : Got::Stopped;
        c = script_[at_++];
        return Got::Char;
    }
    void nextKey() { first_ = true; }

private:
    const std::u32string& script_;
    std::size_t at_ = 0;
    bool first_ = true;
};

std::vector<Key> decodeAll(const std::u32string& script) {
    ScriptedSource source(script);
    std::vector<Key> keys;
    for (;;) {
        source.nextKey();
        const Key k = decodeNextKey(source);
        if (k.type == T::Closed) break;
        keys.push_back(k);
        FUZZ_CHECK(keys.size() <= script.size(), "more keys than characters");
    }
    return keys;
}

std::string describe(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c == pause)
            out += "<pause>";
        else if (c >= 0x20 && c < 0x7f && c != '\\')
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<unsigned>(c)) + ";";
    }
    return out;
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

void raw(Input& in) {
    std::u32string script;
    while (in.more()) {
        const std::uint8_t b = in.next();
        script += b == 0xFF ? pause : b >= 0xF0 ? esc : static_cast<char32_t>(b);
    }
    const std::vector<Key> keys = decodeAll(script);
    std::size_t escs = 0;
    for (std::size_t i = 0; i < script.size(); ++i)
        if (script[i] == esc && (i + 1 == script.size() || script[i + 1] == pause)) ++escs;
    std::size_t escKeys = 0;
    for (const Key& k : keys) escKeys += k.type == T::Esc ? 1 : 0;
    FUZZ_CHECK(escKeys <= escs, "an Esc without a pause after its ESC: " + describe(script));
    if (script.find(esc) == std::u32string::npos) {
        std::vector<Key> expected;
        for (char32_t c : script)
            if (c != pause)
                if (auto k = keyForCharacter(c)) expected.push_back(*k);
        FUZZ_CHECK(keys == expected, "a text without ESC: " + describe(script));
    }
}

struct Known {
    std::u32string_view sequence;
    Key key;
};

const Known known[] = {
    {U"\x1bOP", Key::function(1)},    {U"\x1bOQ", Key::function(2)},
    {U"\x1bOR", Key::function(3)},    {U"\x1bOS", Key::function(4)},
    {U"\x1b[11~", Key::function(1)},  {U"\x1b[12~", Key::function(2)},
    {U"\x1b[13~", Key::function(3)},  {U"\x1b[14~", Key::function(4)},
    {U"\x1b[15~", Key::function(5)},  {U"\x1b[17~", Key::function(6)},
    {U"\x1b[18~", Key::function(7)},  {U"\x1b[19~", Key::function(8)},
    {U"\x1b[20~", Key::function(9)},  {U"\x1b[21~", Key::function(10)},
    {U"\x1b[23~", Key::function(11)}, {U"\x1b[24~", Key::function(12)},
    {U"\x1b[[A", Key::function(1)},   {U"\x1b[[B", Key::function(2)},
    {U"\x1b[[C", Key::function(3)},   {U"\x1b[[D", Key::function(4)},
    {U"\x1b[[E", Key::function(5)},   {U"\x1b[A", Key::of(T::Up)},
    {U"\x1b[B", Key::of(T::Down)},    {U"\x1b[C", Key::of(T::Right)},
    {U"\x1b[D", Key::of(T::Left)},    {U"\x1bOA", Key::of(T::Up)},
    {U"\x1bOB", Key::of(T::Down)},    {U"\x1bOC", Key::of(T::Right)},
    {U"\x1bOD", Key::of(T::Left)},    {U"\x1b[H", Key::of(T::Home)},
    {U"\x1b[F", Key::of(T::End)},     {U"\x1bOH", Key::of(T::Home)},
    {U"\x1bOF", Key::of(T::End)},     {U"\x1b[1~", Key::of(T::Home)},
    {U"\x1b[4~", Key::of(T::End)},    {U"\x1b[7~", Key::of(T::Home)},
    {U"\x1b[8~", Key::of(T::End)},    {U"\x1b[2~", Key::of(T::Insert)},
    {U"\x1b[3~", Key::of(T::Delete)}, {U"\x1b[5~", Key::of(T::Other)},
    {U"\x1b[6~", Key::of(T::Other)},  {U"\x1bOM", Key::of(T::Enter)},
};
constexpr std::size_t knownCount = sizeof known / sizeof known[0];

std::u32string number(unsigned n) {
    std::u32string out;
    for (char c : std::to_string(n)) out += static_cast<char32_t>(c);
    return out;
}

// A complete sequence that means nothing here.
std::u32string ignored(Input& in) {
    switch (in.next() % 6) {
    case 0: { // Alt with any character but those that start a sequence
        char32_t c = in.next();
        if (c == esc || c == U'[' || c == U'O') c = U'a';
        return std::u32string{esc, c};
    }
    case 1: { // a key with Shift, Alt or Ctrl
        constexpr std::u32string_view finals = U"ABCDHFPQRS~";
        return U"\x1b[" + number(1 + in.next() % 24) + U";" + number(2 + in.next() % 7) +
               finals[in.next() % finals.size()];
    }
    case 2: // SGR mouse report
        return U"\x1b[<" + number(in.next()) + U";" + number(in.next()) + U";" + number(in.next()) +
               (in.next() % 2 ? U"M" : U"m");
    case 3: { // X10 mouse report: any three characters
        std::u32string s = U"\x1b[M";
        for (int i = 0; i < 3; ++i) s += static_cast<char32_t>(in.next());
        return s;
    }
    case 4:
        return in.next() % 2 ? U"\x1b[200~" : U"\x1b[201~";
    default: { // a function key that is not one of F1 to F12 or the editing keys
        constexpr unsigned unknown[] = {9, 10, 16, 22, 25, 26, 28, 29, 31, 32, 33, 34, 99};
        return U"\x1b[" + number(unknown[in.next() % std::size(unknown)]) + U"~";
    }
    }
}

void tokens(Input& in) {
    std::u32string script;
    std::vector<Key> expected;
    while (in.more()) {
        switch (in.next() % 5) {
        case 0: {
            const Known& k = known[in.next() % knownCount];
            script += k.sequence;
            expected.push_back(k.key);
            break;
        }
        case 1: {
            const char32_t c = in.next();
            if (c == esc) break;
            script += c;
            if (auto k = keyForCharacter(c)) expected.push_back(*k);
            break;
        }
        case 2:
            script += esc;
            script += pause;
            expected.push_back(Key::of(T::Esc));
            break;
        case 3:
            script += ignored(in);
            break;
        default:
            script += pause;
            break;
        }
    }
    FUZZ_CHECK(decodeAll(script) == expected, describe(script));
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvante::fuzz;
    Input in{data, size};
    if (in.next() % 2 == 0)
        raw(in);
    else
        tokens(in);
    return 0;
}
