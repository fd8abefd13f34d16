/*
 * Walks the fields of painted forms through the field source dialog with scripted keys, then
 * checks the names returned, the records left in FIELDIN.DAT and the screen as it stood when a
 * given key was read. A test typically paints rows with form(), stores any records it needs,
 * scripts its keys and calls run(), which takes the fields in scan order through one dialog
 * object. The store, form state and parameters are fixture members that the dialog works on, so a
 * test can prepare them beforehand and inspect them afterwards. Keys must be scripted before
 * run(), and their position in the script, from 0, is the index for keys.atKey().
 */
#include "fields/field_source_dialog.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "fields_fixture.h"
#include "form/form_view.h"
#include "generator/row_scanner.h"
#include "support/lock_wait.h"
#include "support/other_connection.h"

namespace korvante::tests {
namespace {

// The trailing space counts: 26 characters from column 2 end in column 27, directly before the
// preface in column 28.
const std::string prompt = "Enter file name for field ";
// The escaped backslash is one character, so the text fills columns 55 to 77 and column 78
// separates it from the flag in 79.
const std::string inputChoice = "or Screen Input (Y/N/\\)";

// Line 23 while a field is asked: the prompt with the preface, the name and the flag. The
// prompt starts in column 2; column 1 is blanked so no letter of a help line stays there.
std::string askedLine(const std::string& preface, const std::string& name,
                      const std::string& flag) {
    return screenLine({{2, prompt}, {28, preface}, {37, name}, {55, inputChoice}, {79, flag}});
}
std::string promptLine(const std::string& preface) {
    return screenLine({{2, prompt}, {28, preface}, {55, inputChoice}});
}

class FieldSourceDialogTest : public FieldsTest {
protected:
    void SetUp() override {
        // The base fixture goes first because FIELDIN.DAT is opened by a relative name and must
        // land in the temporary directory it provides.
        FieldsTest::SetUp();
        ASSERT_TRUE(store.open("FIELDIN.DAT").isOk());
        state.current.name = FormName("CUST");
    }
    void TearDown() override {
        // Closed before the base fixture tears down, the reverse of the order in SetUp.
        store.close();
        FieldsTest::TearDown();
    }

    // The form on screen as the editor leaves it, with the given rows.
    void form(std::initializer_list<std::pair<int, std::string>> rows,
              ScreenMode mode = ScreenMode::Screen) {
        // The rows must be in the state before the view is drawn from it.
        fill(state, rows, mode);
        showLeftView(terminal, state);
    }
    static void fill(PaintedForm& s, std::initializer_list<std::pair<int, std::string>> rows,
                     ScreenMode mode) {
        s.current.name = FormName("CUST");
        s.mode = mode;
        for (const auto& [line, text] : rows) {
            s.row(line).assign(text);
            // Keeps the highest line used, so rows may be given in any order and gaps between them
            // count as form lines.
            s.lineCount = std::max(s.lineCount, line);
        }
    }
    // Delete keys that empty an entry of that many characters from its first cell.
    void erase(int count) {
        // Each Delete is a key of its own in the script: erase(6) moves the index of the keys
        // after it by 6.
        for (int i = 0; i < count; ++i) keys.press(Key::of(Key::Type::Delete));
    }

    // Every field of the form through the dialog, in scan order, until one is not settled;
    // end tells how the last one ended.
    static std::vector<FieldSource> settleAll(FieldSourceDialog& dialog, const PaintedForm& form,
                                              Settlement& end) {
        std::vector<FieldSource> out;
        end = Settlement::Settled;
        for (int line = 3; line <= 22; ++line) {
            ScannedRow row = scanRow(form.row(line).view(), line - 2, workingWidth(form.mode));
            for (const FormItem& item : row.items) {
                if (!item.isField()) continue;
                FieldSource source;
                end = dialog.settle(item, source);
                // The source of a field that ends in Stop or Restart is not kept, so the size of
                // the result tells how many fields were settled before it.
                if (end != Settlement::Settled) return out;
                out.push_back(source);
            }
        }
        return out;
    }
    std::vector<FieldSource> run(NamingMode mode, Settlement expected = Settlement::Settled) {
        FieldSourceDialog dialog(terminal, state, store, params, mode);
        std::vector<FieldSource> out;
        Settlement end = Settlement::Settled;
        EXPECT_NO_THROW(out = settleAll(dialog, state, end));
        EXPECT_EQ(end, expected);
        // A key left over means the dialog asked fewer questions than the test expected.
        EXPECT_TRUE(keys.scriptDone());
        // The dialog is local to run(), so its final mode and failure text are copied out for the
        // test to check.
        endMode = dialog.namingMode();
        failure = dialog.failure().text();
        return out;
    }

    // The key is the form name padded to 8 characters plus the 4-digit suffix. Those 12 characters
    // also open the record text and are cut off before decoding. A failed read gives an empty
    // record, which then shows up as a mismatch in the caller's comparison.
    FieldSourceRecord record(std::string_view suffix) {
        FieldRecordText text;
        if (!store.read(FieldKey("CUST    " + std::string(suffix)), text).isOk()) return {};
        return decodeFieldSource(text.view().substr(12));
    }
    void storeRecord(std::string_view suffix, const FieldSourceRecord& r) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(
            store.write(FieldRecordText("CUST    " + std::string(suffix) + encodeData(r))).isOk());
    }
    // The widths 9, 18 and 1 add up to the 28 data characters that follow the key in a record.
    static FieldSourceRecord fieldRecord(std::string_view preface, std::string_view name,
                                         std::string_view flag) {
        return FieldSourceRecord{Fixed<9>(preface), Fixed<18>(name), Fixed<1>(flag)};
    }

    FieldStore store;
    PaintedForm state;
    GenerationParameters params = custDefaults();
    NamingMode endMode = NamingMode::Enter;
    std::string failure;
};

// Two fields on form line 4, one on line 9: line ordinals 01, 01, 02.
const std::initializer_list<std::pair<int, std::string>> threeFields = {
    {4, "NAME XXXXXXXX AMT ZZZ9"},
    {9, "CODE 99"},
};

TEST_F(FieldSourceDialogTest, DefaultNamesCreateRecordsWithoutAsking) {
    form(threeFields);
    std::vector<FieldSource> sources = run(NamingMode::Default);

    EXPECT_EQ(record("0101"), fieldRecord("CUST-", "C02-01", "Y"));
    EXPECT_EQ(record("0102"), fieldRecord("CUST-", "N02-01", "Y"));
    EXPECT_EQ(record("0201"), fieldRecord("CUST-", "N07-01", "Y"));
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], prepareNames("C02-01", "CUST-", true, false));
    EXPECT_EQ(sources[2].screenName.str(), padded("PR-N07-01", 21));

    EXPECT_EQ(screen().line(23), promptLine("CUST-"));
    EXPECT_EQ(screen().line(4), screenLine({{1, "NAME XXXXXXXX AMT ZZZ9"}}));
    // Colours tell the progress: red for a settled field, magenta for the one being asked, brown
    // for captions and fields not yet reached.
    EXPECT_TRUE(screen().hasAttribute(4, 6, 8, attr::red));
    EXPECT_TRUE(screen().hasAttribute(4, 19, 4, attr::red));
    EXPECT_TRUE(screen().hasAttribute(9, 6, 2, attr::red));
    EXPECT_TRUE(screen().hasAttribute(4, 1, 5, attr::brown));
}

TEST_F(FieldSourceDialogTest, EnterKeepsTheNamesAndMarksOneFieldAtATime) {
    form(threeFields);
    keys.enter().enter().enter();
    std::vector<FieldSource> sources = run(NamingMode::Enter);

    EXPECT_EQ(keys.atKey(0).line(23), askedLine("CUST-", "C02-01", "Y"));
    EXPECT_EQ(keys.atKey(1).line(23), askedLine("CUST-", "N02-01", "Y"));
    EXPECT_EQ(keys.atKey(2).line(23), askedLine("CUST-", "N07-01", "Y"));
    EXPECT_EQ(keys.atKey(1).cursorLine, 23);
    // Column 37 is the first cell of the name, so typing starts over the name on offer.
    EXPECT_EQ(keys.atKey(1).cursorCol, 37);
    // While the second field is asked: the first is done, the second marked, the third not yet.
    EXPECT_TRUE(keys.atKey(1).hasAttribute(4, 6, 8, attr::red));
    EXPECT_TRUE(keys.atKey(1).hasAttribute(4, 19, 4, attr::magenta));
    EXPECT_TRUE(keys.atKey(1).hasAttribute(9, 6, 2, attr::brown));
    EXPECT_TRUE(screen().hasAttribute(9, 6, 2, attr::red));

    EXPECT_EQ(record("0102"), fieldRecord("CUST-", "N02-01", "Y"));
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[1].dataName.str(), padded("N02-01", 25));
    EXPECT_EQ(endMode, NamingMode::Enter);
}

TEST_F(FieldSourceDialogTest, LoneLetterSetsTheFlagAndAsksAgain) {
    form(threeFields);
    storeRecord("0102", fieldRecord("CUST-", "AMT", "N"));
    // Typing overwrites cells, so without the six Deletes an N typed over C02-01 would give the
    // name N02-01 instead of a lone letter.
    erase(6);
    keys.line("N").enter(); // flag N, then the name restored and kept
    erase(3);
    keys.line("Y").enter(); // back to Y
    erase(6);
    keys.line("n"); // only capitals are letters: "n" becomes the name
    std::vector<FieldSource> sources = run(NamingMode::Enter);

    // Keys 0 to 5 are the Deletes, 6 is N and 7 its Enter, so key 8 is the first one read after
    // the question returns, now with the old name and the new flag. Key 14 is the same moment for
    // AMT: three Deletes from 9, then Y and Enter.
    EXPECT_EQ(keys.atKey(8).line(23), askedLine("CUST-", "C02-01", "N"));
    EXPECT_EQ(record("0101"), fieldRecord("CUST-", "C02-01", "N"));
    EXPECT_EQ(keys.atKey(14).line(23), askedLine("CUST-", "AMT", "Y"));
    EXPECT_EQ(record("0102"), fieldRecord("CUST-", "AMT", "Y"));
    EXPECT_EQ(record("0201"), fieldRecord("CUST-", "n", "Y"));
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_FALSE(sources[0].screenInput);
    EXPECT_TRUE(sources[1].screenInput);
}

TEST_F(FieldSourceDialogTest, TypedNameIsStoredAndAllSpacesKeepsTheOld) {
    form(threeFields);
    storeRecord("0102", fieldRecord("CUST-", "CUST-AMT", "Y"));
    keys.line("CUST-NAME");
    // Eight Deletes empty CUST-AMT completely; the Enter on the next line then gives the blank
    // answer.
    erase(8); // an all-space answer leaves the stored name unchanged
    keys.enter().enter();
    run(NamingMode::Enter);
    EXPECT_EQ(record("0101"), fieldRecord("CUST-", "CUST-NAME", "Y"));
    EXPECT_EQ(record("0102"), fieldRecord("CUST-", "CUST-AMT", "Y"));
    EXPECT_EQ(record("0201"), fieldRecord("CUST-", "N07-01", "Y"));
}

TEST_F(FieldSourceDialogTest, F10UsesTheNameOnceAndAsksNoMore) {
    form({{4, "NAME XXXXXXXX AMT ZZZ9"}, {9, "CODE 99"}, {10, "X"}});
    storeRecord("0301", fieldRecord("CUST-", "STORED-NAME", "N"));
    // NEWNAME has seven characters and so covers all six of N07-01 without Deletes. F10 ends the
    // entry in place of Enter.
    keys.enter().enter().type("NEWNAME").fkey(10);
    std::vector<FieldSource> sources = run(NamingMode::Enter);

    EXPECT_EQ(endMode, NamingMode::Default);
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[2].fieldName.str(), padded("NEWNAME", 18));
    // The typed name reaches the returned source but not the file: the record keeps the derived
    // name.
    EXPECT_EQ(record("0201"), fieldRecord("CUST-", "N07-01", "Y"));
    // The field after F10 is settled without a question, yet its stored name and flag N still
    // count; default mode derives a name only where no record exists.
    EXPECT_EQ(sources[3].fieldName.str(), padded("STORED-NAME", 18));
    EXPECT_FALSE(sources[3].screenInput);
    EXPECT_TRUE(screen().hasAttribute(10, 1, 1, attr::red));
}

TEST_F(FieldSourceDialogTest, F9AsksThePrefaceAndTheSameFieldAgain) {
    form(threeFields);
    // The two spaces wipe the end of the old preface: CM- typed over CUST- would otherwise leave
    // CM-T-.
    keys.fkey(9).line("CM-  ").enter().enter().enter();
    std::vector<FieldSource> sources = run(NamingMode::Enter);

    EXPECT_EQ(keys.atKey(1).line(23),
              screenLine({{5, "Enter Record Name Preface (ie. E-)"}, {40, "CUST-"}}));
    EXPECT_EQ(keys.atKey(1).line(24), std::string(80, ' '));
    // The field stays marked while its preface is asked, since it is still unsettled and comes
    // back at key 7, after the five characters and their Enter.
    EXPECT_TRUE(keys.atKey(1).hasAttribute(4, 6, 8, attr::magenta));
    // Line 23 was cleared for the preface question, so column 1 is blank now.
    EXPECT_EQ(keys.atKey(7).line(23), " " + askedLine("CM-", "C02-01", "Y").substr(1));
    EXPECT_TRUE(keys.atKey(7).hasAttribute(4, 6, 8, attr::magenta));

    EXPECT_EQ(record("0101"), fieldRecord("CM-", "C02-01", "Y"));
    EXPECT_EQ(record("0102"), fieldRecord("CM-", "N02-01", "Y"));
    EXPECT_EQ(record("0201"), fieldRecord("CM-", "N07-01", "Y"));
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].preface.str(), padded("CM-", 9));
    // The new preface is written into the shared parameters, which is how the two later fields get
    // it too.
    EXPECT_EQ(params.trimmedPreface.str(), padded("CM-", 9));
}

TEST_F(FieldSourceDialogTest, NewFileNameAtAFieldAsksForARestart) {
    form(threeFields);
    keys.enter();                                    // the first field
    // The first F9 goes from the name to the preface, the second from there to the file name;
    // afterwards the preface is asked again on the way back. Key 3 is therefore the first one read
    // at the file name question.
    keys.fkey(9).fkey(9).line("NEWF").line("CM-  "); // the second: file name, preface
    std::vector<FieldSource> sources = run(NamingMode::Enter, Settlement::Restart);
    // Only the first field was settled, and under the old file name. Restart tells the caller to
    // begin again from the first field so that the names agree.
    EXPECT_EQ(sources.size(), 1u);
    EXPECT_EQ(keys.atKey(3).line(23), screenLine({{5, "Enter File Name"}, {22, "CUST"}}));
    EXPECT_EQ(params.dataFileName.str(), "NEWF    ");
    // The field's record holds the new preface, as after F9 without a restart.
    EXPECT_EQ(record("0102"), fieldRecord("CM-", "N02-01", "Y"));
}

TEST_F(FieldSourceDialogTest, StoredPrefaceIsShownAndFollowed) {
    form(threeFields);
    storeRecord("0102", fieldRecord("OLD-", "N02-01", "Y"));
    keys.enter().enter().enter();
    run(NamingMode::Enter);
    EXPECT_EQ(keys.atKey(1).line(23), askedLine("OLD-", "N02-01", "Y"));
    // This field had no record, so its new one takes the preface last met, OLD-, and not the CUST-
    // the parameters started with.
    EXPECT_EQ(record("0201"), fieldRecord("OLD-", "N07-01", "Y"));
    EXPECT_EQ(params.workingPreface.str(), padded("OLD-", 9));
    EXPECT_EQ(params.trimmedPreface.str(), padded("OLD-", 9));
}

TEST_F(FieldSourceDialogTest, CopylibDecidesHowSubscriptedNamesAreReferred) {
    form(threeFields);
    storeRecord("0101", fieldRecord("CUST-", "CUST-AMT (WS-IX)", "Y"));
    params.copylibName.assign("CUSTCPY");
    std::vector<FieldSource> sources = run(NamingMode::Default);
    ASSERT_FALSE(sources.empty());
    // With a copylib named, a subscripted name gets a closing ~ directly after it, and the same
    // character is returned as the delimiter. The name itself contains a space.
    EXPECT_EQ(sources[0].dataName.str(), padded("CUST-AMT (WS-IX)~", 25));
    EXPECT_EQ(sources[0].delimiter, '~');
    // The screen name drops the space and the parentheses, so CUST-AMT (WS-IX) becomes
    // CUST-AMTWS-IX behind PR-.
    EXPECT_EQ(sources[0].screenName.str(), padded("PR-CUST-AMTWS-IX", 21));
    // The stored record keeps what the user typed.
    EXPECT_EQ(record("0101").fieldName.str(), padded("CUST-AMT (WS-IX)", 18));
}

TEST_F(FieldSourceDialogTest, ReportFieldsAreShownInTheirView) {
    struct Case {
        int start, length;
        ViewHalf view;
        int screenColumn;
        int marked; // cells marked on the screen line
    };
    // The right view begins at form column 53, so a field's screen column there is its start minus
    // 52: 60 becomes 8 and 100 becomes 48. The field from 60 to 70 fits the left view and stays
    // there; the one from 60 to 90 needs the right. The one from 50 to 90 starts before column 53,
    // so it is shown on the left, where 31 of its 41 cells are visible.
    const Case cases[] = {
        {60, 11, ViewHalf::Left, 60, 11},
        {60, 31, ViewHalf::Right, 8, 31},
        {50, 41, ViewHalf::Left, 50, 31}, // the part beyond column 80 is not in the view
        {100, 33, ViewHalf::Right, 48, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::string row(132, ' ');
        row.replace(static_cast<std::size_t>(c.start - 1), static_cast<std::size_t>(c.length),
                    std::string(static_cast<std::size_t>(c.length), 'X'));
        PaintedForm s;
        // The second row holds no field. It must come out brown across the whole width in either
        // view, which shows that a redraw marks nothing but the field.
        fill(s, {{3, row}, {4, std::string(131, '-') + "|"}}, ScreenMode::Report);
        // Default mode asks nothing, so a backend without a script is enough; a terminal of its
        // own gives each case a fresh screen.
        MemoryBackend noKeys;
        Terminal t{noKeys};
        showRightView(t, s); // as the editor may leave a report form
        // The store is shared by the cases: the first creates record 0101 and the later ones find
        // it there.
        FieldSourceDialog dialog(t, s, store, params, NamingMode::Default);
        Settlement end = Settlement::Settled;
        settleAll(dialog, s, end);
        EXPECT_EQ(end, Settlement::Settled);
        EXPECT_EQ(dialog.viewHalf(), c.view);
        // An offset from 0, so 52 is form column 53.
        std::size_t from = c.view == ViewHalf::Right ? 52 : 0;
        EXPECT_EQ(t.screen().line(3), row.substr(from, 80));
        EXPECT_TRUE(t.screen().hasAttribute(3, c.screenColumn, c.marked, attr::red));
        EXPECT_TRUE(t.screen().hasAttribute(4, 1, 80, attr::brown));
        EXPECT_EQ(t.screen().line(23), promptLine("CUST-"));
    }
}

TEST_F(FieldSourceDialogTest, PromptIsShownAgainAfterEveryRedraw) {
    std::string right(132, ' ');
    right.replace(99, 5, "XXXXX");
    form({{3, right}, {4, "X"}, {5, right}}, ScreenMode::Report);
    keys.enter().enter().enter();
    std::vector<FieldSource> sources = run(NamingMode::Enter);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(keys.atKey(0).line(23), askedLine("CUST-", "C01-01", "Y"));
    EXPECT_EQ(keys.atKey(1).line(23), askedLine("CUST-", "C02-01", "Y"));
    EXPECT_EQ(keys.atKey(2).line(23), askedLine("CUST-", "C03-01", "Y"));
    // The left view for the field of line 4, the right view again for line 5.
    EXPECT_TRUE(keys.atKey(1).hasAttribute(4, 1, 1, attr::magenta));
    EXPECT_EQ(keys.atKey(1).line(3), std::string(80, ' '));
    EXPECT_TRUE(keys.atKey(2).hasAttribute(5, 48, 5, attr::magenta));
    EXPECT_EQ(record("0301"), fieldRecord("CUST-", "C03-01", "Y"));
}

TEST_F(FieldSourceDialogTest, RecordThatCannotBeReadStopsAtItsField) {
    form(threeFields);
    test_support::OtherConnection other("FIELDIN.DAT");
    ASSERT_TRUE(other.ok());
    // Three bytes are too short for a record, so the read of the second field fails although its
    // key exists.
    ASSERT_TRUE(other.plant("CUST    0102", "xyz"));
    std::vector<FieldSource> sources = run(NamingMode::Default, Settlement::Stop);
    EXPECT_EQ(sources.size(), 1u);
    EXPECT_EQ(failure, "FIELDIN.DAT: the library is damaged (a record of 3 bytes)");
    // The unreadable record is left as found and not replaced by a default, and the field after it
    // never gets a record.
    EXPECT_EQ(other.data("CUST    0102"), "xyz");
    EXPECT_EQ(other.data("CUST    0201"), "missing");
}

// The answer's rewrite waits for the lock as long as the busy timeout (shortened here).
TEST_F(FieldSourceDialogTest, AnswerThatCannotBeStoredStopsAtItsField) {
    const test_support::ShortLockWait shortWait;
    form(threeFields);
    test_support::OtherConnection other("FIELDIN.DAT");
    ASSERT_TRUE(other.ok());
    keys.line("CUST-NAME");
    // The lock is taken as the first key of the answer is read. By then the field's record has
    // been created with its default name, so it is the rewrite that meets the lock.
    keys.when(0, [&] { ASSERT_TRUE(other.holdWriteLock()); });
    std::vector<FieldSource> sources = run(NamingMode::Enter, Settlement::Stop);
    EXPECT_TRUE(sources.empty());
    EXPECT_EQ(failure,
              "FIELDIN.DAT: the library is busy (another program is using it); rewrite not done");
    // Released before the record is checked, which then still holds the default name: the typed
    // one was lost with the failed rewrite.
    ASSERT_TRUE(other.release());
    EXPECT_EQ(record("0101"), fieldRecord("CUST-", "C02-01", "Y"));
}

} // namespace
} // namespace korvante::tests
