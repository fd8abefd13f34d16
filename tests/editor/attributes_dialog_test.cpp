// The painter's attributes dialog: the attributes of the field under the cursor, set,
// changed and cleared, stored with the form, following their line, and the screen given back.

#include "editor/attributes_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/form_leaving.h"
#include "editor_fixture.h"
#include "library/field_store.h"
#include "support/files.h"

namespace korvante::test {
namespace {

const Key ctrlA = Key::of(Key::Type::CtrlA);

// Answers every question from the current one on: Enter keeps, text then Enter replaces.
MemoryBackend& answer(MemoryBackend& keys, std::initializer_list<std::string_view> answers) {
    for (std::string_view a : answers) {
        if (!a.empty()) keys.press(Key::of(Key::Type::Home)).type(std::string(76, ' '));
        if (!a.empty()) keys.press(Key::of(Key::Type::Home)).type(a);
        keys.enter();
    }
    return keys;
}

class AttributesDialogTest : public EditorTest {
protected:
    EditorExit edit(MemoryBackend& keys) {
        terminal = std::make_unique<Terminal>(keys);
        terminal->show({1, 1}, menuTitle);
        state = EditorState{};
        return runEditor(*terminal, forms, state, FormName{"CUST"}, ScreenMode::Screen, false);
    }
    FieldAttributes storedAttributes(int lineOrdinal, int fieldOrdinal) {
        FieldStore fields;
        FieldAttributes a;
        EXPECT_EQ(fields.openExisting(), FileStatus::ok());
        EXPECT_EQ(fields.readAttributes(fieldKey(FormName{"CUST"}, lineOrdinal, fieldOrdinal), a),
                  FileStatus::ok());
        return a;
    }
    std::unique_ptr<Terminal> terminal;
};

MemoryBackend& right(MemoryBackend& keys, int times) {
    for (int i = 0; i < times; ++i) keys.press(Key::of(Key::Type::Right));
    return keys;
}

TEST_F(AttributesDialogTest, SetChangeAndClearTheAttributesOfTheFieldUnderTheCursor) {
    store(formWith("CUST", {{3, " Name XXXXXX  Qty 9999"}}));
    {
        MemoryBackend keys;
        right(keys, 20).press(ctrlA); // on the Qty field
        answer(keys, {"RED", "", "y", "", "", "", "", "Y", "", "", "", "1", "500"}).esc();
        keys.esc(); // leaves the painter: stored
        ASSERT_EQ(edit(keys), EditorExit::Saved);
        // While asked, lines 23 to 25 show the dialog; after it, the screen as before.
        EXPECT_EQ(keys.atKey(21).line(23).substr(0, 29), "Field at line 03 column 19, 1");
        EXPECT_EQ(keys.atKey(21).line(24), lineAt("Foreground colour: black blue green cyan "
                                                  "red magenta yellow white, 0-99"));
        const std::size_t after = keys.keysRead() - 1;
        EXPECT_EQ(keys.atKey(after).line(23), keys.atKey(20).line(23));
        for (int line = 1; line <= 25; ++line)
            EXPECT_EQ(keys.atKey(after).line(line), keys.atKey(20).line(line)) << line;
    }
    FieldAttributes expected;
    expected.foreground = 4;
    expected.highlight = true;
    expected.required = true;
    expected.minimum = "1";
    expected.maximum = "500";
    EXPECT_EQ(storedAttributes(1, 2), expected);
    EXPECT_TRUE(storedAttributes(1, 1).empty());

    // Opened again, the questions show the stored values; a blank answer clears one.
    {
        MemoryBackend keys;
        right(keys, 19).press(ctrlA);
        keys.press(Key::of(Key::Type::Home)).type(std::string(76, ' ')).enter(); // foreground
        keys.enter().enter();                                                    // keeps
        keys.esc().esc();
        ASSERT_EQ(edit(keys), EditorExit::Saved);
        EXPECT_EQ(keys.atKey(20).line(25).substr(0, 4), "red ");
        EXPECT_EQ(keys.atKey(99).line(25).substr(0, 2), "Y ");
    }
    expected.foreground.reset();
    EXPECT_EQ(storedAttributes(1, 2), expected);
}

TEST_F(AttributesDialogTest, ABadAnswerIsRefusedWithItsReasonAndF9GoesBack) {
    store(formWith("CUST", {{3, " Code XXX"}}));
    MemoryBackend keys;
    right(keys, 6).press(ctrlA);
    keys.enter();                                              // foreground kept (none)
    keys.type("pink").enter();                                 // background refused
    keys.fkey(9);                                              // back to foreground
    keys.type("blue").enter();                                 // foreground
    keys.press(Key::of(Key::Type::Home)).type("    ").enter(); // background cleared
    for (int i = 0; i < 11; ++i) keys.enter();                 // to the value list
    keys.type("A, B,C").esc();
    keys.esc();
    ASSERT_EQ(edit(keys), EditorExit::Saved);
    const Screen& refused = keys.atKey(13);
    EXPECT_EQ(refused.line(24).substr(0, 40), "Not taken: background is not a colour (b");
    FieldAttributes expected;
    expected.foreground = 1;
    expected.values = {"A", "B", "C"};
    EXPECT_EQ(storedAttributes(1, 1), expected);
}

TEST_F(AttributesDialogTest, NoFieldUnderTheCursorSaysSoAndNothingIsStored) {
    store(formWith("CUST", {{3, " Code XXX"}}));
    MemoryBackend keys;
    keys.press(ctrlA).enter().esc();
    ASSERT_EQ(edit(keys), EditorExit::Saved);
    EXPECT_EQ(keys.atKey(1).line(24), lineAt(editor_text::noFieldHere));
    EXPECT_EQ(keys.atKey(2).line(24), keys.atKey(0).line(24));
    // A painter that never set an attribute does not touch FIELDIN.DAT.
    EXPECT_FALSE(std::filesystem::exists("FIELDIN.DAT"));
}

TEST_F(AttributesDialogTest, AttributesFollowAMovedLine) {
    store(formWith("CUST", {{3, " A XX"}, {4, " B 99"}, {5, " C XX"}}));
    {
        MemoryBackend keys;
        right(keys, 3).press(ctrlA);
        keys.type("green").esc();
        keys.fkey(3).fkey(10).fkey(10).fkey(3); // line 3 moved below line 5
        keys.esc();
        ASSERT_EQ(edit(keys), EditorExit::Saved);
    }
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->line(5), rowOf(" A XX"));
    FieldAttributes green;
    green.foreground = 2;
    EXPECT_EQ(storedAttributes(3, 1), green);
}

// A form painted blank is not stored, so the attributes of the form on file stay with it.
TEST_F(AttributesDialogTest, AFormLeftBlankKeepsTheAttributesOnFile) {
    store(formWith("CUST", {{3, " A XX"}}));
    {
        MemoryBackend keys;
        right(keys, 3).press(ctrlA);
        keys.type("green").esc().esc();
        ASSERT_EQ(edit(keys), EditorExit::Saved);
    }
    FieldAttributes green;
    green.foreground = 2;
    ASSERT_EQ(storedAttributes(1, 1), green);
    {
        MemoryBackend keys;
        keys.type("     ").esc();
        ASSERT_EQ(edit(keys), EditorExit::Saved);
    }
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->line(3), rowOf(" A XX"));
    EXPECT_EQ(storedAttributes(1, 1), green);
}

// The form is stored but its attributes are not (FIELDIN.DAT is no library): Esc again stores
// again, and the form this copy has just stored is no change by another copy.
TEST_F(AttributesDialogTest, AnotherSaveAfterTheAttributesFailedAsksNothing) {
    store(formWith("CUST", {{3, " A XX"}}));
    test_support::writeFile("FIELDIN.DAT", "not a library");
    MemoryBackend keys;
    right(keys, 3).press(ctrlA);
    keys.type("green").esc();
    keys.press(Key::of(Key::Type::Home)).press(Key::of(Key::Type::Right)).type("B");
    keys.esc().esc();
    keys.fkey(1).fkey(8);
    ASSERT_EQ(edit(keys), EditorExit::BackedOut);
    for (std::size_t k = 0; k < keys.keysRead(); ++k)
        EXPECT_NE(keys.atKey(k).line(24), lineAt(editor_text::changedQuestion)) << "key " << k;
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->line(3), rowOf(" B XX"));
}

} // namespace
} // namespace korvante::test
