// Any key sequence into one entry field of any style and length: the value keeps its length,
// the cursor stays inside, the style's character rules hold, only the ending keys end it, and
// once the last cell of a field longer than one character has been typed, characters are
// refused until the cursor moves back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/fixed_text.h"
#include "fuzz_check.h"
#include "terminal/field_entry.h"

namespace korvante::fuzz {
namespace {

// A header byte modulo 6 picks the style, so the 6 in LLVMFuzzerTestOneInput must follow the
// length of this list. Reordering it changes what saved inputs mean.
constexpr EntryStyle styles[] = {EntryStyle::Text,    EntryStyle::Answer,  EntryStyle::Name,
                                 EntryStyle::Confirm, EntryStyle::KeyOnly, EntryStyle::Digit};

// These styles open blank whatever initial value they are given.
bool opensEmpty(EntryStyle s) {
    return s == EntryStyle::Name || s == EntryStyle::Confirm || s == EntryStyle::KeyOnly;
}

// Reads the fuzz bytes in order without owning them. Past the end next() gives 0, so input of any
// size decodes: no bytes at all mean a Text field of length 0.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Function keys and characters take a second byte, other keys just one. Bytes 15 and 65 type "A";
// byte 2 followed by 9 is F9.
Key keyFrom(Input& in) {
    using T = Key::Type;
    const std::uint8_t b = in.next();
    switch (b % 20) {
    case 0:
        return Key::of(T::Enter);
    case 1:
        return Key::of(T::Esc);
    case 2:
        return Key::function(in.next() % 14); // 0 and 11 to 13 mean nothing here
    case 3:
        return Key::of(T::Left);
    case 4:
        return Key::of(T::Right);
    case 5:
        return Key::of(T::Home);
    case 6:
        return Key::of(T::End);
    case 7:
        return Key::of(T::Backspace);
    case 8:
        return Key::of(T::Delete);
    case 9:
        return Key::of(T::Insert);
    case 10:
        return Key::of(T::Up);
    case 11:
        return Key::of(T::Down);
    case 12:
        return Key::of(T::CtrlZ);
    case 13:
        return Key::of(T::Other);
    case 14:
        return Key::of(T::Closed);
    default:
        return Key::character(in.next()); // most keys are typed characters
    }
}

// The expected outcome worked out from the key alone, without asking the entry. Closed and Ctrl-Z
// do not end it, and Up and Down do so only when the option is on.
std::optional<KeyCode> expectedEnd(const Key& key, bool upDown) {
    using T = Key::Type;
    switch (key.type) {
    case T::Enter:
        return KeyCode::Enter;
    case T::Esc:
        return KeyCode::Esc;
    case T::Function:
        if (key.number >= 1 && key.number <= 10) return functionKey(key.number);
        return std::nullopt;
    case T::Up:
        // The explicit optional gives both branches a common type; a bare KeyCode and nullopt
        // would not compile.
        return upDown ? std::optional(KeyCode::F9) : std::nullopt;
    case T::Down:
        return upDown ? std::optional(KeyCode::F10) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// Takes an unsigned char so that bytes from 0x80 up count as printable; as negative chars they
// would fail the first test.
bool printable(unsigned char c) {
    return c >= 0x20 && c != 0x7f;
}

} // namespace
} // namespace korvante::fuzz

// Runs the entry next to a small model made of allowed, typed and pastEnd, and compares the two
// after each key. Bytes 5, 3, 0, 0, 15, 55 give an empty Digit field of three cells with "7" typed
// into it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvante;
    using namespace korvante::fuzz;
    using T = Key::Type;
    Input in{data, size};
    // Header: style, length (0 to 140), options, then the initial value.
    const EntryStyle style = styles[in.next() % 6];
    const int length = in.next() % 141;
    const bool upDown = (in.next() & 1) != 0;
    std::string initial;
    // The initial value has its own length, so it may be shorter or longer than the field, and
    // padded() must bring it to the width.
    for (std::size_t n = in.next() % 141; n > 0 && in.more(); --n)
        initial += static_cast<char>(in.next());

    FieldEntry entry(initial, length, style, EntryOptions{.upDownAsF9F10 = upDown});
    const auto width = static_cast<std::size_t>(length);
    const std::string opened = opensEmpty(style) ? std::string(width, ' ') : padded(initial, width);
    FUZZ_CHECK(entry.value() == opened, "opening value \"" + shown(entry.value()) + "\"");
    FUZZ_CHECK(entry.cursor() == 0, "cursor starts on the first cell");
    FUZZ_CHECK(!entry.insertMode(), "opens in overwrite mode");

    // What may stand in the field: the opening value's characters, spaces, and what was typed
    // and the style accepts.
    std::set<char> allowed(opened.begin(), opened.end());
    // Deleting fills the freed cell with a space, even if the opening value had none.
    allowed.insert(' ');
    const bool capitals = style == EntryStyle::Answer || style == EntryStyle::Confirm;
    // The cursor stands after the last cell: it was typed, or End went past a full field.
    bool pastEnd = false;

    while (in.more()) {
        const Key key = keyFrom(in);
        // The state must be copied before handle() runs, since the checks below compare against
        // it.
        const std::string before = entry.value();
        const int cursorBefore = entry.cursor();
        const bool insertBefore = entry.insertMode();
        unsigned char typed = 0; // the character the field takes, or 0
        if (key.type == T::Char) {
            unsigned char c = key.ch;
            // Folding comes first, so the model records the capital that will be stored: "q" in an
            // Answer field is expected as "Q".
            if (capitals && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
            if (length > 0 && printable(c) &&
                (style != EntryStyle::Digit || (c >= '0' && c <= '9')))
                typed = c;
            // A character typed past the end is not added, so if it gets into the field anyway the
            // check on allowed can catch it.
            if (typed != 0 && !pastEnd) allowed.insert(static_cast<char>(c));
        }

        const std::optional<KeyCode> ended = entry.handle(key);
        const auto d = [&] {
            return "key type " + std::to_string(static_cast<int>(key.type)) + " ch " +
                   std::to_string(key.ch) + " n " + std::to_string(key.number) + " value \"" +
                   shown(entry.value()) + "\" cursor " + std::to_string(entry.cursor());
        };
        FUZZ_CHECK(ended == expectedEnd(key, upDown), d());
        FUZZ_CHECK(entry.value().size() == width, d());
        // A field of length 0 has no cell, yet its cursor must still be 0, hence the lower bound
        // of 1.
        FUZZ_CHECK(entry.cursor() >= 0 && entry.cursor() < std::max(length, 1), d());
        for (char c : entry.value())
            FUZZ_CHECK(allowed.count(c) == 1, d() + ": a character nobody typed");
        FUZZ_CHECK(entry.insertMode() == (key.type == T::Insert ? !insertBefore : insertBefore),
                   d());

        // Keys are sorted into those that may move the cursor and those that may change the value.
        // A key in neither group, such as Insert or Up, must leave both as they were.
        const bool moves = key.type == T::Left || key.type == T::Right || key.type == T::Home ||
                           key.type == T::End;
        const bool edits = key.type == T::Char || key.type == T::Backspace || key.type == T::Delete;
        if (!edits) FUZZ_CHECK(entry.value() == before, d() + ": changed by a key that only moves");
        if (!edits && !moves) FUZZ_CHECK(entry.cursor() == cursorBefore, d() + ": cursor moved");
        if (key.type == T::Home) FUZZ_CHECK(entry.cursor() == 0, d());

        if (key.type == T::Char) {
            // Refusal is for a character the style would accept. A letter in a Digit field is
            // ignored without being reported as refused.
            const bool refused = typed != 0 && pastEnd;
            FUZZ_CHECK(entry.refused() == refused, d() + ": refusal");
            if (typed == 0 || refused) {
                FUZZ_CHECK(entry.value() == before && entry.cursor() == cursorBefore,
                           d() + ": a character not taken changed the field");
            } else {
                const auto at = static_cast<std::size_t>(cursorBefore);
                // Holds in insert mode too, where the new character also lands on the old cursor
                // cell.
                FUZZ_CHECK(entry.value()[at] == static_cast<char>(typed),
                           d() + ": not stored at the cursor");
                // The cursor stops on the last cell. With length 3, typing moves it from 0 to 1 to
                // 2; the third character leaves it at 2 and sets pastEnd, so a fourth is refused.
                FUZZ_CHECK(entry.cursor() == std::min(cursorBefore + 1, length - 1),
                           d() + ": cursor after a typed character");
                // A field of one cell is left out, so its character can be typed over again and
                // again.
                pastEnd = length > 1 && cursorBefore == length - 1;
            }
        } else {
            FUZZ_CHECK(!entry.refused(), d() + ": refusal of a key that types nothing");
            // Right is absent because it does not lift the refusal.
            if (key.type == T::Left || key.type == T::Home || key.type == T::Backspace ||
                key.type == T::Delete)
                pastEnd = false;
            // The length is tested first, which also keeps back() from being called on an empty
            // string.
            if (key.type == T::End) pastEnd = length > 1 && entry.value().back() != ' ';
        }
        if (pastEnd) FUZZ_CHECK(entry.cursor() == length - 1, d() + ": past the end");
        // Backspace is checked only if it changed the value, because on the first cell it has
        // nothing to remove.
        if (key.type == T::Delete || (key.type == T::Backspace && entry.value() != before))
            FUZZ_CHECK(width == 0 || entry.value().back() == ' ', d() + ": nothing moved left");

        // Read after every key, not just the ending one, so result() must hold at any point of the
        // entry.
        const std::string result = entry.result();
        FUZZ_CHECK(result.size() == width, d());
        if (style == EntryStyle::Name) {
            // A Name may begin with a space only if it is blank throughout: typing " AB" into four
            // cells must not give a result that starts with the space.
            FUZZ_CHECK(result.empty() || result[0] != ' ' ||
                           result.find_first_not_of(' ') == std::string::npos,
                       d() + ": name not left-aligned \"" + shown(result) + "\"");
        } else {
            FUZZ_CHECK(result == entry.value(), d());
        }
        // Bytes after the ending key go unread. Input may also run out first, which leaves the
        // entry unfinished and is no failure.
        if (ended) break; // an entry ends with its key
    }
    return 0;
}
