/*
 * Drives the form copy dialog with scripted keys against a real form library and compares both the
 * screens and the stored records. Each test starts with ORIG and OTHER on file, queues its keys
 * before calling formCopy, then looks at the library and at earlier screens through atKey. That
 * call counts keys from 0 and gives the screen as it stood when that key was about to be read. The
 * last two tests also fill a field store, to check that a copy takes over field attributes but
 * leaves field records alone.
 */
#include <map>
#include <string>
#include <vector>

#include "app/form_dialogs.h"
#include "dialog_fixture.h"
#include "library/field_store.h"
#include "support/files.h"

namespace korvante::tests {
namespace {

const std::string blankLine(80, ' ');

class FormCopyTest : public DialogTest {
protected:
    // The base SetUp creates and opens the library, so it has to run before the two forms can be
    // stored.
    void SetUp() override {
        DialogTest::SetUp();
        store(original);
        store(other);
    }
    // The expected result of a copy: every line of the source, with the name as the one
    // difference.
    FormRecord copyOf(const FormRecord& form, std::string_view newName) {
        FormRecord copy = form;
        copy.name = FormName(newName);
        return copy;
    }
    // Keys must be queued before this is called. Keys left over afterwards mean that the dialog
    // ended earlier than the script expected.
    void run() {
        formCopy(terminal, forms, name);
        EXPECT_TRUE(keys.scriptDone());
    }

    FormRecord original = sampleForm("ORIG", 'A');
    FormRecord other = sampleForm("OTHER", 'a');
    FormName name{"MENU"};
};

TEST_F(FormCopyTest, CopiesAll23LinesUnderTheNewName) {
    // A screen full of # shows which cells the dialog clears and which it leaves alone.
    for (int line = 1; line <= 25; ++line) terminal.show({line, 1}, std::string(80, '#'));
    keys.line("ORIG").line("COPY");
    run();
    EXPECT_EQ(stored("COPY"), copyOf(original, "COPY"));
    EXPECT_EQ(stored("ORIG"), original);
    // The headings clear the rest of the screen from the cell after them.
    EXPECT_EQ(screen().line(13), std::string(80, '#'));
    // Columns 1 to 27 keep their #, the heading of 20 characters fills 28 to 47, and the 33 blanks
    // after it reach column 80.
    EXPECT_EQ(screen().line(14),
              std::string(27, '#') + "Old Name    New Name" + blankLine.substr(47));
    EXPECT_EQ(screen().line(15), screenLine({{29, "ORIG  "}, {41, "COPY  "}}));
    EXPECT_EQ(screen().line(16), blankLine);
    // The new name is asked in its own field, the old one left beside it.
    EXPECT_EQ(keys.atKey(5).line(15), screenLine({{29, "ORIG  "}}));
    EXPECT_EQ(keys.atKey(5).cursorLine, 15);
    EXPECT_EQ(keys.atKey(5).cursorCol, 41);
}

// ORIG is on file, so a dialog that took F9 or Esc for Enter would go on to the new name instead
// of ending.
TEST_F(FormCopyTest, OldNameLeavesWithoutCopying) {
    struct Case {
        const char* what;
        void (*script)(MemoryBackend&);
    };
    const std::vector<Case> cases = {
        {"F9", [](MemoryBackend& k) { k.type("ORIG").fkey(9); }},
        {"Esc", [](MemoryBackend& k) { k.type("ORIG").esc(); }},
        {"blank", [](MemoryBackend& k) { k.enter(); }},
    };
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal term(script);
        c.script(script);
        formCopy(term, forms, name);
        EXPECT_TRUE(script.scriptDone()) << c.what;
        EXPECT_EQ(term.screen().line(20), blankLine) << c.what;
    }
    EXPECT_EQ(stored("ORIG"), original);
    EXPECT_EQ(stored("OTHER"), other);
}

TEST_F(FormCopyTest, NameNotFoundAsksTheOldNameAgain) {
    keys.line("NOPE").line("ORIG").line("COPY");
    run();
    const Screen& again = keys.atKey(5); // the first key of the second old name
    EXPECT_EQ(again.line(20), screenLine({{5, "NAME NOT FOUND"}}));
    EXPECT_EQ(again.line(14), screenLine({{28, "Old Name    New Name"}}));
    EXPECT_EQ(again.line(15), blankLine); // the field opens empty again
    EXPECT_EQ(again.cursorCol, 29);
    // The next read clears the message.
    EXPECT_EQ(keys.atKey(10).line(20), blankLine);
    EXPECT_EQ(stored("COPY"), copyOf(original, "COPY"));
    EXPECT_FALSE(onFile("NOPE"));
}

TEST_F(FormCopyTest, NameAlreadyOnFileAsksTheNewNameAgainAndOverwritesNothing) {
    // The second name is that of the source itself, which is refused like any other name on file.
    for (const char* taken : {"OTHER", "ORIG"}) {
        MemoryBackend script;
        Terminal term(script);
        script.line("ORIG").line(taken).enter();
        formCopy(term, forms, name);
        EXPECT_TRUE(script.scriptDone());
        // ORIG and Enter are keys 0 to 4. With OTHER and its Enter as keys 5 to 10, the closing
        // Enter is key 11, read while the message is showing; for ORIG it is key 10.
        const Screen& retry = script.atKey(5 + std::string(taken).size() + 1);
        EXPECT_EQ(retry.line(20), screenLine({{5, "NAME ALREADY ON FILE"}})) << taken;
        EXPECT_EQ(retry.line(15), screenLine({{29, "ORIG  "}})) << taken;
        EXPECT_EQ(retry.cursorCol, 41) << taken;
        EXPECT_EQ(term.screen().line(20), blankLine) << taken;
    }
    EXPECT_EQ(stored("ORIG"), original);
    EXPECT_EQ(stored("OTHER"), other);
}

TEST_F(FormCopyTest, DuplicateThenFreeNameCopies) {
    // Only the new name is asked again after the refusal: FREE is taken as the new name without
    // ORIG being typed a second time.
    keys.line("ORIG").line("OTHER").line("FREE");
    run();
    EXPECT_EQ(stored("FREE"), copyOf(original, "FREE"));
    EXPECT_EQ(stored("OTHER"), other);
}

// Esc means something else here than at the old name: it ends the entry like Enter, and the typed
// name is used.
TEST_F(FormCopyTest, EscAtTheNewNameStillCopies) {
    keys.line("ORIG").type("COPY").esc();
    run();
    EXPECT_EQ(stored("COPY"), copyOf(original, "COPY"));
}

// Esc with nothing typed gives a blank name, and that is what ends the dialog. The count of 2 is
// ORIG and OTHER.
TEST_F(FormCopyTest, BlankNewNameLeavesWithoutCopying) {
    keys.line("ORIG").esc();
    run();
    EXPECT_EQ(formCount(), 2);
}

TEST_F(FormCopyTest, F9AtTheNewNameGoesBackToTheOldName) {
    // The new-name entry opens empty: F9 goes back whether or not anything was typed.
    struct Case {
        const char* what;
        void (*script)(MemoryBackend&);
        std::size_t backAt; // the first key of the old name asked again
    };
    // In the first case ORIG, Enter, X and F9 are keys 0 to 6, so the old name is asked again at
    // key 7; without the X it is key 6.
    const std::vector<Case> cases = {
        {"typed", [](MemoryBackend& k) { k.line("ORIG").type("X").fkey(9); }, 7},
        {"empty", [](MemoryBackend& k) { k.line("ORIG").fkey(9); }, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases copy to NEW. Left from the first case, it would be refused as already on file
        // in the second.
        forget("NEW");
        MemoryBackend script;
        Terminal term(script);
        c.script(script);
        // A different old name is given the second time, so that NEW shows whether the dialog
        // forgot ORIG when it went back.
        script.line("OTHER").line("NEW");
        formCopy(term, forms, name);
        ASSERT_TRUE(script.scriptDone());
        // Back at the old name, the headings kept.
        const Screen& again = script.atKey(c.backAt);
        EXPECT_EQ(again.line(14), screenLine({{28, "Old Name    New Name"}}));
        EXPECT_EQ(again.cursorLine, 15);
        EXPECT_EQ(again.cursorCol, 29);
        EXPECT_FALSE(onFile("X"));
        EXPECT_EQ(stored("NEW"), copyOf(other, "NEW"));
        EXPECT_EQ(stored("ORIG"), original);
    }
}

// The attributes of a form's fields, by the key's ordinals.
std::map<std::string, FieldAttributes> attributesOf(std::string_view form) {
    // EXPECT is used because ASSERT needs a function that returns void. The field file must exist
    // already, as openExisting is called rather than open.
    FieldStore fields;
    EXPECT_EQ(fields.openExisting(), FileStatus::ok());
    std::vector<KeyedAttributes> found;
    EXPECT_EQ(fields.readAttributesWithPrefix(formKeyPrefix(FormName(form)), found),
              FileStatus::ok());
    std::map<std::string, FieldAttributes> byOrdinals;
    // Dropping the first 8 characters takes the form out of the key: field 1, 1 becomes "0101" for
    // ORIG and COPY alike, so the maps of two forms can be compared directly.
    for (const KeyedAttributes& a : found) byOrdinals[a.key.str().substr(8)] = a.attributes;
    return byOrdinals;
}

// The number goes into the colour and the help text, so attributes made from different numbers
// never compare equal.
FieldAttributes someAttributes(int colour) {
    FieldAttributes a;
    a.foreground = colour;
    a.required = true;
    a.help = "help " + std::to_string(colour);
    return a;
}

TEST_F(FormCopyTest, TheCopyHasTheAttributesOfTheFieldsAndNoOthers) {
    {
        // The block ends this store before the dialog and attributesOf work on the same file.
        FieldStore fields;
        ASSERT_EQ(fields.open(), FileStatus::ok());
        ASSERT_EQ(fields.write(FieldRecordText(fieldKey(FormName("ORIG"), 1, 1).str() +
                                               "O-       ORIG-NAME         Y")),
                  FileStatus::ok());
        ASSERT_EQ(fields.storeAttributes(fieldKey(FormName("ORIG"), 1, 1), someAttributes(1)),
                  FileStatus::ok());
        ASSERT_EQ(fields.storeAttributes(fieldKey(FormName("ORIG"), 2, 3), someAttributes(2)),
                  FileStatus::ok());
        ASSERT_EQ(fields.storeAttributes(fieldKey(FormName("OTHER"), 1, 1), someAttributes(3)),
                  FileStatus::ok());
        // Left by a form of that name deleted earlier.
        ASSERT_EQ(fields.storeAttributes(fieldKey(FormName("COPY"), 5, 5), someAttributes(4)),
                  FileStatus::ok());
    }
    const std::map<std::string, FieldAttributes> orig = attributesOf("ORIG");
    // Makes sure that there is something to copy: two empty maps would compare equal below and
    // prove nothing.
    ASSERT_EQ(orig.size(), 2u);
    // A name on file is refused first, and nothing changes.
    keys.line("ORIG").line("OTHER").line("COPY");
    run();
    EXPECT_EQ(stored("COPY"), copyOf(original, "COPY"));
    // Comparing whole maps also shows that the leftover entry "0505" is gone and that nothing came
    // from OTHER, the name refused first.
    EXPECT_EQ(attributesOf("COPY"), orig);
    EXPECT_EQ(attributesOf("ORIG"), orig);
    EXPECT_EQ(attributesOf("OTHER"),
              (std::map<std::string, FieldAttributes>{{"0101", someAttributes(3)}}));
    // The records stay where they are, as a copy always left them.
    FieldStore fields;
    ASSERT_EQ(fields.openExisting(), FileStatus::ok());
    FieldRecordText record;
    EXPECT_EQ(fields.read(fieldKey(FormName("COPY"), 1, 1), record), FileStatus::notFound());
    EXPECT_EQ(fields.read(fieldKey(FormName("ORIG"), 1, 1), record), FileStatus::ok());
}

TEST_F(FormCopyTest, ALibraryWithoutAttributesIsNotWrittenToByACopy) {
    {
        FieldStore fields;
        ASSERT_EQ(fields.open(), FileStatus::ok());
        ASSERT_EQ(fields.write(FieldRecordText(fieldKey(FormName("ORIG"), 1, 1).str() +
                                               "O-       ORIG-NAME         Y")),
                  FileStatus::ok());
    }
    // Read once the store above is gone, and compared byte for byte, so that a change to any part
    // of the file shows, not just new attributes.
    const std::string before = test_support::readFile("FIELDIN.DAT");
    keys.line("ORIG").line("COPY");
    run();
    EXPECT_EQ(stored("COPY"), copyOf(original, "COPY"));
    EXPECT_EQ(test_support::readFile("FIELDIN.DAT"), before);
}

} // namespace
} // namespace korvante::tests
