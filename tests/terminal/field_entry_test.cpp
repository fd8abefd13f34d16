/*
 * Checks how a fixed-length entry field changes as keys reach it. Strings of keys are turned into
 * Key values by script() and fed one by one to FieldEntry::handle, after which the value and the
 * cursor are compared with a table row. The cursor counts from 0 and stays on a cell of the field,
 * so being past a typed last cell is a state of its own that the cursor does not show. That state
 * decides whether the next character is refused and what Backspace removes.
 */
#include "terminal/field_entry.h"

#include <gtest/gtest.h>

namespace korvante {
namespace {

using T = Key::Type;

// Keys written as text: letters and digits type themselves; < > Left/Right, ^ Home, $ End,
// ~ Backspace, # Delete, ! Insert.
std::vector<Key> script(std::string_view s) {
    std::vector<Key> keys;
    // The seven marker characters always become editing keys, so a table row cannot type one of
    // them as text.
    for (char c : s) switch (c) {
        case '<':
            keys.push_back(Key::of(T::Left));
            break;
        case '>':
            keys.push_back(Key::of(T::Right));
            break;
        case '^':
            keys.push_back(Key::of(T::Home));
            break;
        case '$':
            keys.push_back(Key::of(T::End));
            break;
        case '~':
            keys.push_back(Key::of(T::Backspace));
            break;
        case '#':
            keys.push_back(Key::of(T::Delete));
            break;
        case '!':
            keys.push_back(Key::of(T::Insert));
            break;
        default:
            // Where char is signed, a byte such as \xdb is negative; the cast keeps it in 128 to
            // 255.
            keys.push_back(Key::character(static_cast<unsigned char>(c)));
        }
    return keys;
}

TEST(FieldEntry, EditingKeys) {
    struct Case {
        const char* what;
        const char* initial;
        const char* keys;
        const char* value;
        int cursor;
    };
    // The length of the initial string is the length of the field, so trailing blanks count as
    // cells. In ">!xy" on ABCDE, Right moves to cell 1, x gives AxBCD and y gives AxyBC with the
    // cursor on 3. Backspace on the last cell depends on how the cursor got there: after typing e
    // it clears that cell, but after moving there with Right it removes the D before it and pulls
    // the E left.
    const Case cases[] = {
        {"overwrite", "ABCDE", ">x", "AxCDE", 2},
        {"insert shifts right and drops the last", "ABCDE", ">!xy", "AxyBC", 3},
        {"insert toggles back", "ABCDE", "!x!y", "xyBCD", 2},
        {"left stops at the first cell", "ABCDE", "<<x", "xBCDE", 1},
        {"right stops at the last cell", "ABCDE", ">>>>>>x", "ABCDx", 4},
        {"home", "ABCDE", ">>>^x", "xBCDE", 1},
        {"end after the last character", "AB   ", "$c", "ABc  ", 3},
        {"end of a full field", "ABCDE", "$", "ABCDE", 4},
        {"backspace", "ABCDE", ">>~", "ACDE ", 1},
        {"backspace at the start", "ABCDE", "~", "ABCDE", 0},
        {"delete", "ABCDE", ">#", "ACDE ", 1},
        {"delete the last cell", "ABCDE", "$#", "ABCD ", 4},
        {"the cursor stays on the last cell", "     ", "abcde", "abcde", 4},
        {"backspace after the last cell was typed", "     ", "abcde~", "abcd ", 4},
        {"backspace on the last cell moved to", "ABCDE", ">>>>~", "ABCE ", 3},
        {"control bytes are not text", "AB", "\x01\x7f", "AB", 0},
        {"code page 437 bytes are text", "  ", "\xdb\x82", "\xdb\x82", 1},
    };
    for (const auto& c : cases) {
        FieldEntry e(c.initial, static_cast<int>(std::string_view(c.initial).size()),
                     EntryStyle::Text);
        // An empty result means that the entry goes on; none of these keys may end it.
        for (const Key& k : script(c.keys)) EXPECT_EQ(e.handle(k), std::nullopt) << c.what;
        EXPECT_EQ(e.value(), c.value) << c.what;
        EXPECT_EQ(e.cursor(), c.cursor) << c.what;
    }
}

// Once the last cell of a field longer than one character has been typed, further characters
// are refused until the cursor moves back, so a value typed too long keeps its first ones.
TEST(FieldEntry, TypingPastTheLastCellIsRefused) {
    // The style comes last with a default, so only the digit row has to name one.
    struct Case {
        const char* what;
        const char* initial;
        const char* keys;
        const char* value;
        int cursor;
        int refused; // characters refused with a bell
        EntryStyle style = EntryStyle::Text;
    };
    // In "abcdef<x" the f is refused because e filled the last cell; Left then moves to cell 3,
    // and x overwrites d to give abcxe. Moving to the last cell with Right leaves it open for one
    // character, so "<>xy" takes x and refuses y, whereas End on a full field refuses at once. A
    // field of one cell never refuses: each new character replaces the last.
    const Case cases[] = {
        {"a name typed too long", "      ", "CUSTOMER", "CUSTOM", 5, 2},
        {"a pasted line longer than the field", "     ", "abcdefghij", "abcde", 4, 5},
        {"in insert mode too", "     ", "!abcdefg", "abcde", 4, 2},
        {"insert into a full field keeps the first characters", "ABCDE", "!xyzuvw", "xyzuv", 4, 1},
        {"left moves back and typing goes on", "     ", "abcdef<x", "abcxe", 4, 1},
        {"home moves back", "     ", "abcdef^x", "xbcde", 1, 1},
        {"right does not move back", "     ", "abcde>f", "abcde", 4, 1},
        {"left and right reach the last cell again", "     ", "abcde<>x", "abcdx", 4, 0},
        {"then it is full again", "     ", "abcde<>xy", "abcdx", 4, 1},
        {"backspace makes room for one", "     ", "abcde~xy", "abcdx", 4, 1},
        {"delete makes room for one", "     ", "abcde#xy", "abcdx", 4, 1},
        {"end of a full field is past its last cell", "ABCDE", "$x", "ABCDE", 4, 1},
        {"end of a field with room", "AB   ", "$xyzw", "ABxyz", 4, 1},
        {"a one-character answer is retyped", " ", "abc", "c", 0, 0},
        {"a one-character field in insert mode", "A", "!bc", "c", 0, 0},
        {"a letter in a digit field is only ignored", "  ", "x1y2", "12", 1, 0, EntryStyle::Digit},
    };
    for (const auto& c : cases) {
        const auto length = static_cast<int>(std::string_view(c.initial).size());
        FieldEntry e(c.initial, length, c.style);
        int refused = 0;
        for (const Key& k : script(c.keys)) {
            EXPECT_EQ(e.handle(k), std::nullopt) << c.what;
            // refused() is read after every key and must speak for that key alone; if it stayed
            // set after a refusal, the later Left and x of "abcdef<x" would be counted too.
            refused += e.refused() ? 1 : 0;
        }
        EXPECT_EQ(e.value(), c.value) << c.what;
        EXPECT_EQ(e.cursor(), c.cursor) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

// A short initial value is padded with blanks and a long one is cut to the field length. A field
// of length 0 must take a character without storing it or ending the entry.
TEST(FieldEntry, ValueKeepsItsLength) {
    FieldEntry shortItem("AB", 6, EntryStyle::Text);
    EXPECT_EQ(shortItem.value(), "AB    ");
    FieldEntry longItem("ABCDEFGH", 6, EntryStyle::Text);
    EXPECT_EQ(longItem.result(), "ABCDEF");
    FieldEntry empty("X", 0, EntryStyle::Text);
    EXPECT_EQ(empty.handle(Key::character('a')), std::nullopt);
    EXPECT_EQ(empty.result(), "");
}

} // namespace
} // namespace korvante
