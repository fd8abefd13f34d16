/*
 * Drives the parameter questions with keys queued in advance, then checks the values kept, how the
 * run ended and which questions came up in what order. A test queues its script with answer(),
 * runs the dialog, which uses up the keys, and afterwards looks back at the screens recorded for
 * given keys. The link is startKeys_: answer() notes where an answer's first key stands in the
 * script, and asked() and atAnswer() fetch the screen at that key. Queueing must therefore come
 * before the run and looking back after it.
 */
#include "fields/parameters_dialog.h"

#include <vector>

#include "fields_fixture.h"

namespace korvante::tests {
namespace {

// The index is the question number used in the expected lists, so the order here must not change
// on its own. Slot 0 stands for a screen that matched no prompt.
constexpr std::string_view prompts[] = {
    "",
    "Enter File Name",
    "Enter Record Name Preface (ie. E-)",
    "Enter Copylib Module Name or Spaces if None",
    "Is the FD included in the Copylib? (Y/N)",
    "Enter Record Name",
    "Enter number of Fields to include in Key",
    "Enter Key Name",
    "Enter Source Program Name",
};

// One answer: what is typed over the value shown, and the key that ends it (0 is Enter).
struct Answer {
    // Typing overwrites from the first cell and leaves the cells after it alone, so a shorter
    // answer needs trailing spaces to clear the old value: "CM-" alone over "CUST-" would leave
    // "CM-T-".
    std::string typed;
    int fkey = 0;
};
constexpr int F9 = 9;

class ParametersDialogTest : public FieldsTest {
protected:
    // An answer takes one key for each typed character plus one that ends it. {"CPY"} followed by
    // {} therefore starts at keys 0 and 4.
    void answer(const std::vector<Answer>& answers) {
        for (const Answer& a : answers) {
            keys.type(a.typed);
            // Noted before the count moves on, so it points at the first typed character, or at
            // the ending key when nothing is typed.
            startKeys_.push_back(keyCount_);
            keyCount_ += a.typed.size() + 1;
            if (a.fkey == 0)
                keys.enter();
            else
                keys.fkey(a.fkey);
        }
    }
    // The number of the question on line 23 as each answer began.
    std::vector<int> asked() const {
        std::vector<int> seen;
        for (std::size_t i : startKeys_) {
            // Prompts start in column 5, which is offset 4 in the string. On the preface question
            // both prompt 2 and the shorter prompt 5 match, and the length test keeps 2.
            std::string line = keys.atKey(i).line(23);
            int q = 0; // the longest prompt that matches: one prompt begins another
            for (int n = 1; n <= 8; ++n)
                if (line.compare(4, prompts[n].size(), prompts[n]) == 0 &&
                    prompts[n].size() > prompts[q].size())
                    q = n;
            seen.push_back(q);
        }
        return seen;
    }
    // The screen as answer n began.
    const Screen& atAnswer(std::size_t n) const { return keys.atKey(startKeys_.at(n)); }

    // Keys queued so far, which is also the index the next key will get.
    std::size_t keyCount_ = 0;
    std::vector<std::size_t> startKeys_;
};

// Enter accepts the value shown. With no copylib, questions 4, 5 and 7 are left out and both names
// are built from the preface: "CUST-" gives CUST-REC and CUST-KEY in place of the stored ones.
TEST_F(ParametersDialogTest, EnterEverywhereWithoutCopylibDerivesRecordAndKeyNames) {
    answer({{}, {}, {}, {}, {}});
    GenerationParameters p = custDefaults();
    EXPECT_EQ(runParametersDialog(terminal, p), ParametersExit::Done);
    // Catches a dialog that returns early and leaves keys unread.
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_EQ(asked(), (std::vector<int>{1, 2, 3, 6, 8}));

    // The whole structure is compared, so a change to a parameter not named here fails too.
    GenerationParameters expected = custDefaults();
    expected.recordName.assign("CUST-REC");
    expected.keyName.assign("CUST-KEY");
    expected.fdInCopylib.assign("N");
    EXPECT_EQ(p, expected);

    // Each question on line 23 with its value, the rest of the screen blank, cursor in the entry.
    const std::string lines[] = {
        screenLine({{5, "Enter File Name"}, {22, "CUST"}}),
        screenLine({{5, "Enter Record Name Preface (ie. E-)"}, {40, "CUST-"}}),
        screenLine({{5, "Enter Copylib Module Name or Spaces if None"}}),
        screenLine({{5, "Enter number of Fields to include in Key"}, {48, "1"}}),
        screenLine({{5, "Enter Source Program Name"}, {37, "CUST"}}),
    };
    // Columns count from 1 and mark the first cell of each value. The copylib entry is blank, so
    // its place, 49, shows only through the cursor.
    const int columns[] = {22, 40, 49, 48, 37};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(atAnswer(i).line(23), lines[i]);
        EXPECT_EQ(atAnswer(i).line(24), std::string(80, ' '));
        EXPECT_EQ(atAnswer(i).cursorLine, 23);
        EXPECT_EQ(atAnswer(i).cursorCol, columns[i]);
    }
}

// Naming a copylib brings up all eight questions, and the typed record and key names stand instead
// of being derived. They are padded to the full entry so that nothing of the longer stored names
// remains.
TEST_F(ParametersDialogTest, CopylibAnswersAreTakenAsTyped) {
    answer({{"CUSTF"},
            {"CM-      "},
            {"CUSTCPY"},
            {"Y"},
            {padded("CM-REC", 18)},
            {"2"},
            {padded("CM-KEY", 19)},
            {"CUSTUPD.CBL"}});
    GenerationParameters p = custDefaults();
    EXPECT_EQ(runParametersDialog(terminal, p), ParametersExit::Done);
    EXPECT_EQ(asked(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Starts from an empty structure, not from custDefaults(), so a default that survives the
    // answers must be listed here to pass.
    GenerationParameters expected;
    expected.dataFileName.assign("CUSTF");
    expected.keyGroupFlag.assign("K");
    expected.keyFieldCount.assign("2");
    expected.recordName.assign("CM-REC");
    expected.workingPreface.assign("CM-");
    expected.trimmedPreface.assign("CM-");
    expected.sourceProgramName.assign("CUSTUPD.CBL");
    // The typed CUSTUPD.CBL is also expected in two parts, split at the dot, with the dot in
    // neither.
    expected.programBaseName.assign("CUSTUPD");
    expected.programExtension.assign("CBL");
    expected.copylibName.assign("CUSTCPY");
    expected.fdInCopylib.assign("Y");
    expected.keyName.assign("CM-KEY");
    EXPECT_EQ(p, expected);
}

// F9 does not simply step back one number: with a copylib, both the record name (5) and the key
// count (6) return to the copylib question (3), while the program name (8) without one returns to
// 6.
TEST_F(ParametersDialogTest, GoingBackFollowsTheQuestionOrder) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        // Needs one number for each answer, since asked() reports one for each.
        std::vector<int> asked;
        ParametersExit exit;
    };
    const Case cases[] = {
        {"F9 at the file name", {{"", F9}}, {1}, ParametersExit::BackToNaming},
        {"F9 at preface and copylib",
         {{}, {"", F9}, {}, {}, {"", F9}, {}, {}, {}, {}},
         {1, 2, 1, 2, 3, 2, 3, 6, 8},
         ParametersExit::Done},
        {"F9 at the program name goes to the key count",
         {{}, {}, {}, {}, {"", F9}, {}, {}},
         {1, 2, 3, 6, 8, 6, 8},
         ParametersExit::Done},
        {"F9 at record name, key count and key name",
         {{},
          {},
          {"CPY"},
          {},
          {"", F9},
          {},
          {},
          {},
          {"", F9},
          {},
          {},
          {},
          {},
          {"", F9},
          {},
          {},
          {}},
         {1, 2, 3, 4, 5, 3, 4, 5, 6, 3, 4, 5, 6, 7, 6, 7, 8},
         ParametersExit::Done},
        {"only Y or N for the FD question",
         {{}, {}, {"CPY"}, {"X"}, {"", F9}, {}, {}, {"n"}, {"N"}, {}, {}, {}, {}},
         {1, 2, 3, 4, 4, 3, 4, 4, 4, 5, 6, 7, 8},
         ParametersExit::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script and both counters are reset together, because positions left from the
        // previous case would point at the wrong screens.
        keys = ScriptBackend();
        keyCount_ = 0;
        startKeys_.clear();
        answer(c.answers);
        GenerationParameters p = custDefaults();
        ParametersExit exit = ParametersExit::Done;
        // An exception fails this case but lets the remaining ones run.
        EXPECT_NO_THROW(exit = runParametersDialog(terminal, p));
        EXPECT_EQ(exit, c.exit);
        EXPECT_TRUE(keys.scriptDone());
        EXPECT_EQ(asked(), c.asked);
    }
}

TEST_F(ParametersDialogTest, RefusedFdAnswerIsShownAgain) {
    answer({{}, {}, {"CPY"}, {"X"}, {"Y"}, {}, {}, {}, {}});
    GenerationParameters p = custDefaults();
    EXPECT_EQ(runParametersDialog(terminal, p), ParametersExit::Done);
    // Answer 4, counting from 0, is the second asking of the FD question. The refused X is still
    // in the entry, so Enter alone would be refused again.
    EXPECT_EQ(atAnswer(4).line(23),
              screenLine({{5, "Is the FD included in the Copylib? (Y/N)"}, {47, "X"}}));
    EXPECT_EQ(p.fdInCopylib.str(), "Y");
    // A copylib keeps the stored record and key names.
    EXPECT_EQ(p.recordName.str(), padded("CUSTREC", 18));
    // The doubled hyphen marks the stored name; a derived one would be CUST-KEY.
    EXPECT_EQ(p.keyName.str(), padded("CUST--KEY", 19));
}

// Here the file name is the earliest question, so F9 there repeats it, where the full dialog would
// return BackToNaming.
TEST_F(ParametersDialogTest, PrefaceAloneReturnsAfterThePreface) {
    // F9 at the preface asks the file name; F9 there asks it again; then the preface again.
    answer({{"", F9}, {"", F9}, {"NEWF"}, {"XY-  "}});
    GenerationParameters p = custDefaults();
    EXPECT_NO_THROW(askPreface(terminal, p));
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_EQ(asked(), (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(p.dataFileName.str(), "NEWF    ");
    EXPECT_EQ(p.workingPreface.str(), "XY-      ");
    EXPECT_EQ(p.trimmedPreface.str(), "XY-      ");
}

// Nine characters fill the entry, so there is no trailing space to show where the preface ends.
TEST_F(ParametersDialogTest, NineCharacterPrefaceIsUsedWhole) {
    answer({{"ABCDEFGHI"}});
    GenerationParameters p = custDefaults();
    askPreface(terminal, p);
    EXPECT_EQ(p.trimmedPreface.str(), "ABCDEFGHI");
}

} // namespace
} // namespace korvante::tests
