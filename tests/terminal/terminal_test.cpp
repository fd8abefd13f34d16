/*
 * Drives a Terminal over a MemoryBackend, which holds a queue of keys and lets the screen be
 * looked at afterwards. Keys are queued before accept or consoleReadLine is called, because an
 * entry that finds the queue empty throws TerminalClosed. Output is checked as whole 80-column
 * lines; backend.atKey(n) gives the screen as it stood when key n, counted from 0, was read. Show,
 * clear and console calls share one continue position, so the order of calls within a test
 * matters. Lines and columns count from 1, string offsets from 0.
 */
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include "terminal/memory_backend.h"

namespace korvante {
namespace {

// The default is a full line. Expected lines are built from pieces that must add up to 80, as the
// comparison takes in trailing spaces.
std::string blank(std::size_t n = 80) {
    return std::string(n, ' ');
}

TEST(TerminalShow, ContinuePositionFollowsTheLastItem) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({1, 62}, "ABCDEF");
    t.show(" -- NEW");
    // The second item has no position and starts right after the first: columns 62 to 67, then 7
    // characters up to 74, which leaves the continue position at 75.
    EXPECT_EQ(t.screen().line(1), blank(61) + "ABCDEF -- NEW" + blank(6));
    EXPECT_EQ(t.continuePosition().line, 1);
    EXPECT_EQ(t.continuePosition().col, 75);
}

TEST(TerminalShow, ItemIsShownWholeAndCutAtColumn80) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({2, 1}, std::string(80, 'x'));
    t.show({2, 3}, "ab   ");       // trailing spaces overwrite too
    t.show({4, 75}, "0123456789"); // only "012345" fits
    EXPECT_EQ(t.screen().line(2), "xxab   " + std::string(73, 'x'));
    EXPECT_EQ(t.screen().line(4), blank(74) + "012345");
    EXPECT_EQ(t.screen().line(5), blank());
}

TEST(TerminalClear, ClearFromContinuePositionAfterAFullLine) {
    MemoryBackend backend;
    Terminal t(backend);
    // A different letter on each line, 'A' to 'Y', so that a line cleared or moved by mistake
    // shows up.
    for (int l = 1; l <= 25; ++l) t.show({l, 1}, std::string(80, static_cast<char>('A' + l - 1)));
    t.show({3, 1}, std::string(80, '*'));
    t.clearFrom();
    EXPECT_EQ(t.screen().line(1), std::string(80, 'A'));
    EXPECT_EQ(t.screen().line(2), std::string(80, 'B'));
    EXPECT_EQ(t.screen().line(3), std::string(80, '*'));
    for (int l = 4; l <= 25; ++l) EXPECT_EQ(t.screen().line(l), blank()) << l;
}

TEST(TerminalClear, ClearFromMidLineAndWholeScreen) {
    MemoryBackend backend;
    Terminal t(backend);
    for (int l = 1; l <= 25; ++l) t.show({l, 1}, std::string(80, 'z'));
    t.show({10, 20}, "Message");
    t.clearFrom();
    EXPECT_EQ(t.screen().line(9), std::string(80, 'z'));
    EXPECT_EQ(t.screen().line(10), std::string(19, 'z') + "Message" + blank(54));
    EXPECT_EQ(t.screen().line(11), blank());
    t.clearFrom({1, 1});
    EXPECT_EQ(t.screen(), Screen{});
}

// One entry: the item before it, the keys typed, the field as it looks when the first key is
// awaited, and the item afterwards.
struct StyleCase {
    const char* name;
    EntryStyle style;
    std::string item;
    std::string keys; // typed before Enter
    // Its size is also the length of the field, so its spaces count: six spaces make a six-cell
    // field.
    std::string opens;
    std::string result;
};

class EntryStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(EntryStyles, OpenAndReturn) {
    const auto& c = GetParam();
    MemoryBackend backend;
    backend.line(c.keys);
    Terminal t(backend);
    std::string item = c.item;
    int length = static_cast<int>(c.opens.size());
    EXPECT_EQ(t.accept({12, 30}, item, length, c.style), KeyCode::Enter);
    // Column 30 is offset 29. The snapshot at key 0 shows the field before typing has changed it.
    EXPECT_EQ(backend.atKey(0).line(12).substr(29, c.opens.size()), c.opens);
    EXPECT_EQ(backend.atKey(0).cursorLine, 12);
    EXPECT_EQ(backend.atKey(0).cursorCol, 30);
    EXPECT_EQ(item, c.result);
    EXPECT_EQ(t.lastKey(), KeyCode::Enter);
}

// Typing overwrites in place: "n" on "CUST.DAT  " gives "nUST.DAT  ". Styles that open empty drop
// the old item even when only Enter is pressed, so "Y" becomes a space. Name loses leading spaces
// but keeps its case, and Digit passes over "a" and "-" until the 7. The first field becomes the
// test's name, so it may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Terminal, EntryStyles,
    ::testing::Values(
        StyleCase{"TextShowsValue", EntryStyle::Text, "CUST.DAT  ", "", "CUST.DAT  ", "CUST.DAT  "},
        StyleCase{"TextEditsInPlaceKeepingCase", EntryStyle::Text, "CUST.DAT  ", "n", "CUST.DAT  ",
                  "nUST.DAT  "},
        StyleCase{"AnswerDefaultKeptByEnter", EntryStyle::Answer, "N", "", "N", "N"},
        StyleCase{"AnswerCapitalised", EntryStyle::Answer, "N", "y", "N", "Y"},
        StyleCase{"ConfirmOpensEmptyCapitalised", EntryStyle::Confirm, "Y", "y", " ", "Y"},
        StyleCase{"ConfirmEnterAloneIsSpace", EntryStyle::Confirm, "Y", "", " ", " "},
        StyleCase{"NameOpensEmpty", EntryStyle::Name, "OLDNAM", "new", "      ", "new   "},
        StyleCase{"NameLeftAligned", EntryStyle::Name, "OLDNAM", "  AB", "      ", "AB    "},
        StyleCase{"KeyOpensEmpty", EntryStyle::KeyOnly, "X", "", " ", " "},
        StyleCase{"DigitShowsDigit", EntryStyle::Digit, "3", "", "3", "3"},
        StyleCase{"DigitOnlyDigits", EntryStyle::Digit, "3", "a-7", "3", "7"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TerminalAccept, KeyCodesOfTheTerminatingKeys) {
    struct Case {
        Key key;
        KeyCode code;
        const char* text;
    };
    std::vector<Case> cases = {{Key::of(Key::Type::Enter), KeyCode::Enter, "00"},
                               {Key::of(Key::Type::Esc), KeyCode::Esc, "01"}};
    const char* fkeys[] = {"02", "03", "04", "05", "06", "07", "08", "09", "10", "11"};
    // F1 is "02", because Enter and Esc take "00" and "01"; F10 is therefore "11".
    for (int n = 1; n <= 10; ++n) cases.push_back({Key::function(n), functionKey(n), fkeys[n - 1]});
    for (const auto& c : cases) {
        // A fresh backend and terminal for each key, so lastKey cannot be left over from the case
        // before.
        MemoryBackend backend;
        backend.press(c.key);
        Terminal t(backend);
        std::string item = " ";
        EXPECT_EQ(t.accept({1, 1}, item, 1, EntryStyle::Text), c.code) << c.text;
        EXPECT_EQ(keyCodeText(t.lastKey()), c.text);
    }
}

// Without a marker and without upDownAsF9F10 these keys are read and dropped. Eight of them and
// the closing F2 make the nine keys counted below.
TEST(TerminalAccept, KeysWithoutMeaningDoNotEndTheEntry) {
    using T = Key::Type;
    MemoryBackend backend;
    for (Key k : {Key::function(11), Key::function(12), Key::of(T::Up), Key::of(T::Down),
                  Key::of(T::Other), Key::of(T::CtrlZ), Key::of(T::CtrlF), Key::of(T::CtrlA)})
        backend.press(k);
    backend.fkey(2);
    Terminal t(backend);
    std::string item = "AB";
    EXPECT_EQ(t.accept({1, 1}, item, 2, EntryStyle::Text), KeyCode::F2);
    EXPECT_EQ(backend.keysRead(), 9u);
    EXPECT_EQ(item, "AB");
}

// Records what an entry hands to its marker, and colours the first cell while on.
struct RecordingMarker : EntryMarker {
    void shown(Terminal& t, std::string_view value) override {
        values.emplace_back(value);
        if (on) t.writeCells(3, 1, value.substr(0, 1), attr::red);
    }
    void toggle(Terminal&) override { on = !on; }
    void attributes(Terminal&, std::string_view value, int cursor) override {
        // Kept as value@cursor, where the cursor is an offset from 0 within the field: "ab  @2" is
        // the cell after the "b".
        asked.push_back(std::string(value) + "@" + std::to_string(cursor));
    }
    bool on = false;
    std::vector<std::string> values;
    std::vector<std::string> asked;
};

// After "ab" the cursor is at offset 2 when F11 comes; Left takes it to 1 for Ctrl-A, and "c" then
// overwrites the "b".
TEST(TerminalAccept, F11AndCtrlAGoToTheMarkerWithTheCursorAndTheEntryGoesOn) {
    MemoryBackend backend;
    backend.type("ab").fkey(11).press(Key::of(Key::Type::Left)).press(Key::of(Key::Type::CtrlA));
    backend.type("c").enter();
    Terminal t(backend);
    RecordingMarker marker;
    std::string item(4, ' ');
    EXPECT_EQ(t.accept({3, 1}, item, 4, EntryStyle::Text, {.marker = &marker}), KeyCode::Enter);
    EXPECT_EQ(item, "ac  ");
    EXPECT_EQ(marker.asked, (std::vector<std::string>{"ab  @2", "ab  @1"}));
}

TEST(TerminalAccept, AMarkerSeesTheFieldBeforeEveryKeyAndTakesF12AndCtrlF) {
    MemoryBackend backend;
    backend.type("a").fkey(12).type("b").press(Key::of(Key::Type::CtrlF)).enter();
    Terminal t(backend);
    RecordingMarker marker;
    std::string item(4, ' ');
    EXPECT_EQ(t.accept({3, 1}, item, 4, EntryStyle::Text, {.marker = &marker}), KeyCode::Enter);
    EXPECT_EQ(item, "ab  ");
    // One value per key read: before "a", F12, "b", Ctrl-F and Enter. F12 and Ctrl-F leave the
    // text alone, so the values after them repeat.
    EXPECT_EQ(marker.values, (std::vector<std::string>{"    ", "a   ", "a   ", "ab  ", "ab  "}));
    EXPECT_FALSE(marker.on);
    // Marked while on, as the user saw it; the entry draws the field again after every key.
    for (std::size_t i : {2u, 3u}) EXPECT_TRUE(backend.atKey(i).hasAttribute(3, 1, 1, attr::red));
    // Key 1 is read before F12 has taken effect and key 4 after Ctrl-F has switched the marker
    // off, so no red may be left in the four cells.
    for (std::size_t i : {1u, 4u})
        EXPECT_TRUE(backend.atKey(i).hasAttribute(3, 1, 4, attr::normal));
}

TEST(TerminalAccept, UpAndDownEndLineEntriesAsF9AndF10) {
    for (auto [type, code] :
         {std::pair{Key::Type::Up, KeyCode::F9}, {Key::Type::Down, KeyCode::F10}}) {
        MemoryBackend backend;
        backend.type("ab").press(Key::of(type));
        Terminal t(backend);
        std::string item(80, ' ');
        // The option turns the arrows into terminating keys; what was typed before them is still
        // stored in the item.
        EXPECT_EQ(t.accept({3, 1}, item, 80, EntryStyle::Text, {.upDownAsF9F10 = true}), code);
        EXPECT_EQ(item, "ab" + blank(78));
    }
}

TEST(TerminalAccept, FixedItemAndFieldShownAfterTheEntry) {
    MemoryBackend backend;
    backend.line("XY");
    Terminal t(backend);
    Fixed<6> name("OLD");
    // No length is passed here: the field takes its six cells from the Fixed item.
    t.accept({1, 55}, name, EntryStyle::Name);
    EXPECT_EQ(name.str(), "XY    ");
    EXPECT_EQ(t.screen().line(1).substr(54, 6), "XY    ");
}

// Each character typed after the last cell is refused with a bell; the name keeps its first
// characters.
TEST(TerminalAccept, CharactersPastTheLastCellRingTheBell) {
    MemoryBackend backend;
    backend.line("CUSTOMER");
    Terminal t(backend);
    Fixed<6> name;
    EXPECT_EQ(t.accept({12, 32}, name, EntryStyle::Name), KeyCode::Enter);
    EXPECT_EQ(name.str(), "CUSTOM");
    // Eight characters for six cells: "E" and "R" are refused, one bell each.
    EXPECT_EQ(backend.bells(), 2);
    // The cursor stays on the last cell, 32 + 6 - 1, and does not move past the field.
    EXPECT_EQ(t.screen().cursorCol, 37);
}

TEST(TerminalAccept, EndOfInputThrowsAndStaysClosed) {
    MemoryBackend backend;
    Terminal t(backend);
    std::string item = " ";
    EXPECT_THROW(t.accept({1, 1}, item, 1, EntryStyle::Text), TerminalClosed);
    // A second call must throw again, not wait for a key or return an old one.
    EXPECT_THROW(t.accept({1, 1}, item, 1, EntryStyle::Text), TerminalClosed);
}

TEST(TerminalConsole, ReadLineKeepsFirstCharactersAndConsumesTheLine) {
    MemoryBackend backend;
    backend.line("abc").line("x");
    Terminal t(backend);
    t.clearFrom({5, 1});
    // "bc" is thrown away with the rest of the line; otherwise the next read would return "b" and
    // not "x".
    EXPECT_EQ(t.consoleReadLine(1), "a");
    EXPECT_EQ(t.consoleReadLine(1), "x");
    EXPECT_EQ(t.screen().line(5), "abc" + blank(77)); // echoed where it was typed
    EXPECT_EQ(t.screen().line(6), "x" + blank(79));
}

TEST(TerminalConsole, ReadLineEndsWithCtrlZAndAtTheEndOfInput) {
    MemoryBackend backend;
    backend.type("ab").press(Key::of(Key::Type::CtrlZ)).type("q");
    Terminal t(backend);
    // Ctrl-Z ends this read only: the "q" behind it stays queued for the next one.
    EXPECT_EQ(t.consoleReadLine(3), "ab ");
    EXPECT_EQ(t.consoleReadLine(3), "q  "); // what was read before the end, space-filled
    // A console read that meets the end of input returns what it has, but an entry after it
    // throws.
    std::string item = " ";
    EXPECT_THROW(t.accept({1, 1}, item, 1, EntryStyle::Text), TerminalClosed);
}

TEST(TerminalConsole, WriteAtContinuePositionThenNextLine) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({7, 1}, "Generated:");
    t.consoleWrite("FORMOUT");
    t.consoleWrite("FORMOUT1");
    EXPECT_EQ(t.screen().line(7), "Generated:FORMOUT" + blank(63));
    EXPECT_EQ(t.screen().line(8), "FORMOUT1" + blank(72));
    EXPECT_EQ(t.continuePosition().line, 9);
    EXPECT_EQ(t.continuePosition().col, 1);
}

TEST(TerminalConsole, WriteScrollsPastLine25) {
    MemoryBackend backend;
    Terminal t(backend);
    t.show({1, 1}, "TOP");
    t.show({2, 1}, "SECOND");
    t.clearFrom({24, 1});
    t.consoleWrite("one");   // line 24
    t.consoleWrite("two");   // line 25, then the screen moves up
    t.consoleWrite("three"); // line 25 again
    EXPECT_EQ(t.screen().line(1), blank());
    EXPECT_EQ(t.screen().line(22), "one" + blank(77));
    EXPECT_EQ(t.screen().line(23), "two" + blank(77));
    EXPECT_EQ(t.screen().line(24), "three" + blank(75));
    EXPECT_EQ(t.screen().line(25), blank());
    EXPECT_EQ(t.continuePosition().line, 25);
}

} // namespace
} // namespace korvante
