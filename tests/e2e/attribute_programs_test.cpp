// Field attributes in the generated programs, run in tmux and typed into, in both dialects: a
// form whose fields use every attribute is generated with them stored beside it, compiled with
// cobc and run. A new record is typed step by step: the help line while a field is entered and
// gone after it, an empty required field refused, a number out of its range refused and then
// taken in it, a text not in the list refused, letters taken as capitals, a secure field's
// characters never on the screen, the defaults of a new record; each refusal with its message
// on line 24 and the cursor kept in the field. The fields' looks are read with capture-pane -e,
// and a restart reads the record back from the data file.
#include <chrono>
#include <string>
#include <vector>

#include "e2e/form_programs.h"
#include "e2e/styled_cells.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

const std::vector<std::string> rows = {
    " Key  XXXX", " Name XXXXXXXXXX", " City XXXXXXXX", " Pin  XXXX",
    " Qty  999",  " Amount 9999",     " Note XX",
};

struct Field {
    int row = 0;
    int column = 0;
    int width = 0;
};
const Field key{1, 7, 4}, name{2, 7, 10}, city{3, 7, 8}, pin{4, 7, 4}, qty{5, 7, 3},
    amount{6, 9, 4}, note{7, 7, 2};

FieldAttributes parsed(const std::string& text) {
    AttributesParse p = parseAttributes(text);
    EXPECT_TRUE(p.ok()) << text << p.error;
    return p.attributes;
}

// Every attribute on one field or another; the key has none.
std::vector<AttributesAt> everyAttribute() {
    return {
        {2, 1,
         parsed("foreground: yellow\nbackground: blue\nhighlight: yes\nrequired: yes\n"
                "uppercase: yes\nhelp: The name as written on the letters\n")},
        {3, 1, parsed("uppercase: yes\nvalues: PARIS, LONDON\ndefault: PARIS\n")},
        {4, 1, parsed("required: yes\nfull: yes\nsecure: yes\n")},
        {5, 1, parsed("blink: yes\nmin: 1\nmax: 500\nhelp: How many, 1 to 500\ndefault: 10\n")},
        {6, 1,
         parsed("foreground: green\nreverse: yes\nunderline: yes\nrequired: yes\nmax: 2000\n")},
        {7, 1, parsed("foreground: red\nlowlight: yes\nunderline: yes\n")},
    };
}

std::string clearing(int width) {
    std::string keys = "Home";
    for (int i = 0; i < width; ++i) keys += " DC";
    return keys;
}

// One step of typing a new record: keys (tmux key names), text typed, keys; then the cursor
// waits in a field, line 24 reads message, and a field shows what it holds.
struct Step {
    std::string what;
    std::string before;
    std::string text;
    std::string after;
    Field cursor;
    std::string message;    // line 24 from column 1; empty: a blank line
    Field shownField{};     // row 0: nothing checked
    std::string shown{};    // its cells
    std::string notShown{}; // typed characters nowhere on the screen
};

std::vector<Step> newRecord() {
    return {
        {"help while the field is entered", "", "K1", "Enter", name,
         "The name as written on the letters"},
        {"required and empty", "", "", "Enter", name, "Name: a value is required"},
        {"uppercase, the help cleared", "", "acme", "Enter", city, "", name, "ACME      "},
        {"the default of a new record", "", "", "", city, "", city, "PARIS   "},
        {"not in the list", clearing(8), "rome", "Enter", city, "City: one of PARIS, LONDON", city,
         "ROME    "},
        {"in the list once uppercase", clearing(8), "london", "Enter", pin, "", city, "LONDON  "},
        {"secure, required and empty", "", "", "Enter", pin, "Pin: a value is required"},
        {"secure, full and partly typed",
         "",
         "12",
         "Enter",
         pin,
         "Pin: every position must be typed",
         {},
         "",
         "12"},
        {"secure and full; a number's help and default", "", "1234", "", qty, "How many, 1 to 500",
         qty, "010", "1234"},
        {"above the maximum", "", "900", "", qty, "Qty: from 1 to 500", qty, "900"},
        {"in the range, the help cleared", "", "042", "", amount, "", qty, "042"},
        {"a required number left empty", "", "", "Enter", amount, "Amount: a value is required"},
        {"above a maximum alone", "", "2500", "", amount, "Amount: at most 2000", amount, "2500"},
        {"below it", "", "1999", "", note, "", amount, "1999"},
    };
}

// The fields' looks while the last field is entered (every other one has been).
struct Look {
    Field field;
    std::string screen;
    std::string classic;
};
// The programs paint white on black (fg7 bg0) where a field sets no colour of its own.
const std::vector<Look> looks = {
    {name, "fg3 bg4 bold underline reverse", "fg3 bg4 bold"},
    {city, "fg7 bg0 underline reverse", "fg7 bg0"},
    {qty, "fg7 bg0 underline blink reverse", "fg7 bg0 blink"},
    {amount, "fg2 bg0 underline reverse", "fg2 bg0 underline reverse"},
    {note, "fg1 bg0 dim underline reverse", "fg1 bg0 dim underline"},
};

std::string cellsOf(const TmuxSession::Lines& s, const Field& f) {
    return TmuxSession::cells(s.at(static_cast<std::size_t>(f.row - 1)), f.column, f.width);
}

void waitIn(TmuxSession& p, const Field& f, const std::string& message) {
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) { return s[23] == at(1, message); }))
        << p.screenDump();
    ASSERT_TRUE(p.waitForCursor(f.row, f.column)) << p.screenDump();
}

// Types the steps, checking after each.
void typeSteps(TmuxSession& p, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.before.empty()) p.sendKeys(step.before);
        if (!step.text.empty()) p.sendText(step.text);
        if (!step.after.empty()) p.sendKeys(step.after);
        ASSERT_NO_FATAL_FAILURE(waitIn(p, step.cursor, step.message));
        const TmuxSession::Lines s = p.capture();
        if (step.shownField.row != 0) {
            EXPECT_EQ(cellsOf(s, step.shownField), step.shown) << p.screenDump();
        }
        if (!step.notShown.empty()) {
            for (const std::string& l : s)
                EXPECT_EQ(l.find(step.notShown), std::string::npos) << p.screenDump();
        }
    }
}

// Every cell of each field has the dialect's look.
void expectLooks(TmuxSession& p, Dialect dialect, const std::vector<Look>& expected) {
    const auto styles = cellStyles(p.captureStyled());
    for (const Look& look : expected) {
        const std::string& style = dialect == Dialect::Screen ? look.screen : look.classic;
        for (int c = 0; c < look.field.width; ++c)
            EXPECT_EQ(styles.at(std::size_t(look.field.row - 1))
                          .at(std::size_t(look.field.column - 1 + c)),
                      style)
                << "line " << look.field.row << " column " << look.field.column + c;
    }
}

class AttributePrograms : public ::testing::TestWithParam<Dialect> {};

TEST_P(AttributePrograms, LookChecksHelpSecureAndDefaultsAsTypedAndReadBack) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const Dialect dialect = GetParam();
    const test_support::ScratchDir scratch("korv-attribute-programs-");
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_EQ(buildFormProgram(scratch.path(), "ITEM", rows, dialect, everyAttribute()), "");
    const std::filesystem::path program = scratch.path() / std::string(dialectName(dialect));
    {
        TmuxSession p(compiledProgram(program));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_TRUE(p.waitForCursor(key.row, key.column)) << p.screenDump();
        ASSERT_NO_FATAL_FAILURE(typeSteps(p, newRecord()));
        expectLooks(p, dialect, looks);
        p.sendText("ok");
        ASSERT_TRUE(p.waitFor(22, 1, helpLine(1).substr(0, 66))) << p.screenDump();
        ASSERT_NO_FATAL_FAILURE(waitIn(p, key, ""));
        p.sendKeys("Escape");
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
    // Read back: as stored, the secure field's value still not shown.
    TmuxSession p(compiledProgram(program));
    ASSERT_TRUE(p.started()) << p.startError();
    ASSERT_TRUE(p.waitForCursor(key.row, key.column)) << p.screenDump();
    p.sendText("K1");
    p.sendKeys("Enter");
    const std::vector<std::pair<Field, std::string>> stored = {
        {name, "ACME      "}, {city, "LONDON  "}, {pin, "****"},
        {qty, "042"},         {amount, "1999"},   {note, "ok"}};
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) {
        for (const auto& [field, text] : stored)
            if (cellsOf(s, field) != text) return false;
        return true;
    })) << p.screenDump();
    ASSERT_NO_FATAL_FAILURE(waitIn(p, name, "The name as written on the letters"));
    // A record on file shows every field with its look before the field is entered.
    expectLooks(p, dialect, looks);
    p.sendKeys("Escape");
    ASSERT_TRUE(p.waitForCursor(key.row, key.column)) << p.screenDump();
    p.sendKeys("Escape");
    ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
}

// korvante try of a form with attributes: the trial program has them too.
TEST_P(AttributePrograms, TryShowsTheLookTheRefusalAndTheHelp) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const Dialect dialect = GetParam();
    const test_support::ScratchDir scratch("korv-attribute-try-");
    ASSERT_FALSE(scratch.path().empty());
    const std::filesystem::path& dir = scratch.path();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    test_support::writeFile(dir / "ITEM.txt", text);
    const ProcessResult imported =
        runProcess({KORVANTE_BINARY, "-C", dir.string(), "import", "--name", "ITEM", "ITEM.txt"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    ASSERT_EQ(storeAttributes(dir, "ITEM", everyAttribute()), "");
    const std::string skeleton = dialect == Dialect::Screen
                                     ? test_support::screenSkeletonPath().string()
                                     : test_support::skeletonPath().string();
    const std::string run = "cd " + detail::shellQuote(dir.string()) + " && exec " +
                            KORVANTE_BINARY + " try ITEM --dialect " +
                            std::string(dialectName(dialect)) + " --skeleton " +
                            detail::shellQuote(skeleton);
    TmuxSession p({.command = "sh -c " + detail::shellQuote(run), .env = {}});
    ASSERT_TRUE(p.started()) << p.startError();
    ASSERT_TRUE(p.waitForCursor(key.row, key.column, std::chrono::seconds(60))) << p.screenDump();
    // Help, required, uppercase: the steps up to City.
    const std::vector<Step> all = newRecord();
    ASSERT_NO_FATAL_FAILURE(typeSteps(p, {all.begin(), all.begin() + 3}));
    expectLooks(p, dialect, {looks.front()});
    p.sendKeys("Escape");
    ASSERT_TRUE(p.waitForCursor(name.row, name.column)) << p.screenDump();
    p.sendKeys("Escape");
    ASSERT_TRUE(p.waitForCursor(key.row, key.column)) << p.screenDump();
    p.sendKeys("Escape");
    ASSERT_EQ(p.waitForExit(std::chrono::seconds(20)), 0) << p.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Dialects, AttributePrograms,
                         ::testing::Values(Dialect::Classic, Dialect::Screen),
                         [](const ::testing::TestParamInfo<Dialect>& p) {
                             return p.param == Dialect::Classic ? "Classic" : "Screen";
                         });

} // namespace
} // namespace korvante::e2e
