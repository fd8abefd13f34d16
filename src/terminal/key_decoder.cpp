#include "terminal/key_decoder.h"

#include <vector>

#include "terminal/typed_key.h"

namespace korvante {

namespace {

using T = Key::Type;

constexpr char32_t esc = 0x1B;
// Longer parameter texts than this belong to no key; the rest is read and ignored.
constexpr std::size_t maxParams = 16;

bool isParam(char32_t c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediate(char32_t c) {
    return c >= 0x20 && c <= 0x2F;
}
bool isFinal(char32_t c) {
    return c >= 0x40 && c <= 0x7E;
}

// The numbers of a parameter text "n;m"; nothing when it holds anything else (private
// markers such as "<" or "?" belong to reports, not keys). An empty number is -1.
std::optional<std::vector<int>> numbers(const std::u32string& params) {
    std::vector<int> out{-1};
    for (char32_t c : params) {
        if (c == U';') {
            out.push_back(-1);
        } else if (c >= U'0' && c <= U'9') {
            int& n = out.back();
            n = (n < 0 ? 0 : n) * 10 + static_cast<int>(c - U'0');
            if (n > 9999) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The key of "ESC [ n ~".
std::optional<Key> tildeKey(int n) {
    switch (n) {
    case 1: // Linux console, screen and tmux; Find on a VT220
    case 7: // rxvt
        return Key::of(T::Home);
    case 2:
        return Key::of(T::Insert);
    case 3:
        return Key::of(T::Delete);
    case 4: // Linux console, screen and tmux; Select on a VT220
    case 8: // rxvt
        return Key::of(T::End);
    case 5: // Page Up and Page Down do nothing
    case 6:
        return Key::of(T::Other);
    case 11: // F1 to F5 as rxvt and older xterms send them
    case 12:
    case 13:
    case 14:
    case 15:
        return Key::function(n - 10);
    case 17: // F6 to F10
    case 18:
    case 19:
    case 20:
    case 21:
        return Key::function(n - 11);
    case 23: // F11, F12
    case 24:
        return Key::function(n - 12);
    default: // F13 and beyond, bracketed-paste markers (200, 201), anything else
        return std::nullopt;
    }
}

// The keys that xterm sends as "ESC [ x" in normal mode and as "ESC O x" in application mode.
std::optional<Key> cursorKey(char32_t final) {
    switch (final) {
    case U'A':
        return Key::of(T::Up);
    case U'B':
        return Key::of(T::Down);
    case U'C':
        return Key::of(T::Right);
    case U'D':
        return Key::of(T::Left);
    case U'H':
        return Key::of(T::Home);
    case U'F':
        return Key::of(T::End);
    default:
        return std::nullopt;
    }
}

std::optional<Key> csiKey(const std::u32string& params, char32_t final) {
    auto n = numbers(params);
    if (!n || n->size() > 2) return std::nullopt;
    const int first = (*n)[0];
    // A modifier (Shift, Alt, Ctrl: 2 and up) makes another key, which has no meaning here.
    if (n->size() == 2 && (*n)[1] > 1) return std::nullopt;
    if (final == U'~') return tildeKey(first);
    if (first > 1) return std::nullopt; // a count: not a key
    return cursorKey(final);
}

std::optional<Key> ss3Key(const std::u32string& params, char32_t final) {
    if (!params.empty()) return std::nullopt; // a modifier
    switch (final) {
    case U'P':
    case U'Q':
    case U'R':
    case U'S':
        return Key::function(static_cast<int>(final - U'P') + 1);
    case U'M': // Enter on the numeric keypad
        return Key::of(T::Enter);
    default:
        break;
    }
    // The numeric keypad in application mode types its characters.
    if (final >= U'p' && final <= U'y')
        return Key::character(static_cast<unsigned char>('0' + (final - U'p')));
    constexpr std::u32string_view keypad = U"jklmno";
    constexpr std::string_view keypadText = "*+,-./";
    if (auto at = keypad.find(final); at != std::u32string_view::npos)
        return Key::character(static_cast<unsigned char>(keypadText[at]));
    if (final == U'X') return Key::character('=');
    return cursorKey(final);
}

} // namespace

bool EscapeSequence::feed(char32_t c) {
    auto done = [this](std::optional<Key> key) {
        state_ = State::Done;
        key_ = meta_ ? std::nullopt : key;
        return true;
    };
    switch (state_) {
    case State::Start:
        fed_ = true;
        if (c == esc && !meta_) {
            meta_ = true; // ESC ESC [ A is Alt+Up on some terminals
            return false;
        }
        if (c == U'[') {
            state_ = State::Csi;
            return false;
        }
        if (c == U'O') {
            state_ = State::Ss3;
            return false;
        }
        return done(std::nullopt); // Alt with a key
    case State::Csi:
        if (params_.empty() && !intermediate_) {
            if (c == U'[') {
                state_ = State::CsiBracket;
                return false;
            }
            if (c == U'M') {
                state_ = State::Mouse; // X10 mouse report: three bytes follow
                return false;
            }
        }
        if (isParam(c) && !intermediate_) {
            if (params_.size() < maxParams)
                params_ += c;
            else
                overlong_ = true;
            return false;
        }
        // rxvt ends a key with Shift with "$" ("ESC [ 2 $"); no key uses it as an
        // intermediate.
        if (c == U'$') return done(std::nullopt);
        if (isIntermediate(c)) {
            intermediate_ = true;
            return false;
        }
        if (isFinal(c) && !intermediate_ && !overlong_) return done(csiKey(params_, c));
        return done(std::nullopt); // a final of no key, or a character that breaks it off
    case State::CsiBracket:
        if (c >= U'A' && c <= U'E') return done(Key::function(static_cast<int>(c - U'A') + 1));
        return done(std::nullopt);
    case State::Mouse:
        if (++mouseBytes_ == 3) return done(std::nullopt);
        return false;
    case State::Ss3:
        if (isParam(c)) {
            if (params_.size() < maxParams) params_ += c;
            return false;
        }
        if (isFinal(c)) return done(ss3Key(params_, c)); // any parameter makes it no key
        return done(std::nullopt);
    case State::Done:
        return true;
    }
    return true;
}

std::optional<Key> EscapeSequence::key() const {
    if (state_ == State::Done) return key_;
    if (!fed_) return Key::of(T::Esc); // nothing came in time: Esc alone
    return std::nullopt;               // broken off: ignored
}

Key decodeNextKey(CharSource& source) {
    using Got = CharSource::Got;
    for (;;) {
        char32_t c = 0;
        if (source.next(c, -1) != Got::Char) return Key::of(T::Closed);
        if (c != esc) {
            if (auto key = keyForCharacter(c)) return *key;
            continue;
        }
        EscapeSequence sequence;
        int wait = escDelayMs;
        for (;;) {
            char32_t d = 0;
            const Got got = source.next(d, wait);
            if (got == Got::Stopped) return Key::of(T::Closed);
            if (got == Got::TimedOut || sequence.feed(d)) break;
            wait = sequenceCharMs;
        }
        if (auto key = sequence.key()) return *key;
    }
}

} // namespace korvante
