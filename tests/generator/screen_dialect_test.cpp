// The screen dialect: the example form's modules and complete program as golden files, the
// screen items of literal texts and of fields entered or only shown, and what it shares with
// the classic dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "generation_fixture.h"
#include "generator/program_builder.h"
#include "golden_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

using tests::exampleForm;
using tests::matchesGolden;
using Lines = std::vector<std::string>;

// Data file CUST, preface CM-, one key field, no copylib, program CUSTUPD.CBL.
GenerationParameters custupd() {
    // The derive calls compute further names from what has been assigned, so each stands after the
    // value it works on.
    GenerationParameters p;
    p.dataFileName.assign("CUST");
    p.keyFieldCount.assign("1");
    p.workingPreface.assign("CM-");
    deriveTrimmedPreface(p);
    p.sourceProgramName.assign("CUSTUPD.CBL");
    deriveProgramName(p);
    deriveNoCopylibNames(p);
    return p;
}

// The example form's fields named CUST-NO, CUST-NAME and SALES, preface CM-.
tests::StubSource ownNames() {
    tests::StubSource source;
    // Names are matched to the form's fields in their order, so this list has to follow the layout
    // of the example form.
    source.names = {"CUST-NO", "CUST-NAME", "SALES"};
    source.preface = "CM-";
    return source;
}

TEST(ScreenDialect, ExampleFormModulesMatchGolden) {
    tests::StubSource source = ownNames();
    const auto out =
        tests::generate(exampleForm(), ScreenMode::Screen, custupd(), source, Dialect::Screen);
    // Just the modules in which the screen dialect has a text of its own; those it shares with the
    // classic dialect are compared with a classic run further down.
    const std::pair<Module, const char*> files[] = {
        {Module::Formout4, "screen_FORMOUT4.txt"},
        {Module::Formout5, "screen_FORMOUT5.txt"},
        {Module::Formout6, "screen_FORMOUT6.txt"},
        {Module::Formout7, "screen_FORMOUT7.txt"},
    };
    for (const auto& [module, golden] : files) EXPECT_TRUE(matchesGolden(golden, out.text(module)));
    // Every field is entered: working storage holds only what the numbers are typed into.
    EXPECT_TRUE(matchesGolden("screen_FORMOUT.txt", out.text(Module::Formout)));

    // The compare tables, the record's initial values and the record layout are the classic
    // ones, so that both programs read the same data file.
    tests::StubSource classicSource = ownNames();
    // Uses the same form, mode and parameters and an equal but separate source, so that the
    // dialect is the one difference between the two runs.
    const auto classic = tests::generate(exampleForm(), ScreenMode::Screen, custupd(),
                                         classicSource, Dialect::Classic);
    for (Module m : {Module::Formout1, Module::Formout2, Module::Formout3, Module::Formout8})
        EXPECT_EQ(out.text(m), classic.text(m)) << moduleFileName(m);
    EXPECT_TRUE(classic.lines(Module::Formout5).empty());
}

TEST(ScreenDialect, CompleteProgramFromTheSampleSkeletonMatchesGolden) {
    const test_support::ScratchDir scratch("korvante-screen-");
    const fs::path& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    // Copied under the name FORMIN3S because that is the skeleton buildProgram opens for the
    // screen dialect.
    fs::copy_file(test_support::screenSkeletonPath(), dir / "FORMIN3S");
    tests::StubSource source = ownNames();
    GenerationParameters params = custupd();
    // The dialect is passed three times, to the file sink, the generator and the builder, and has
    // to agree: the sink must provide FORMOUT5, the generator fill it and the builder accept its
    // directive.
    ModuleFiles files(dir.string(), Dialect::Screen);
    ASSERT_EQ(generateModules(exampleForm().text(), ScreenMode::Screen, params, source, files,
                              Dialect::Screen),
              GenerationEnd::Complete);
    // The modules must be closed and complete before buildProgram reads them back from the same
    // directory.
    ASSERT_EQ(failureTexts(files.close()), std::vector<std::string>{});
    const ProgramBuild built = buildProgram(params, dir.string(), Dialect::Screen);
    ASSERT_EQ(built.result, ProgramBuild::Result::Built) << built.message();
    EXPECT_TRUE(
        matchesGolden("screen_program_example.txt", test_support::readFile(dir / "FORMOUT9.COB")));
}

std::string commaSeparated(int n) {
    // Gives n digit positions and n - 1 commas, so 2n - 1 characters: n = 3 yields Z,Z,Z. Values
    // below 1 still give a single Z.
    std::string picture = "Z";
    for (int i = 1; i < n; ++i) picture += ",Z";
    return picture;
}

// The lines of a module after its first `skip` lines, blank lines left out.
Lines body(const MemoryModules& out, Module m, std::size_t skip) {
    Lines picked;
    const auto& lines = out.lines(m);
    // skip counts lines as they stand in the module, blank ones included, because it is applied
    // before blank lines are dropped. If it reaches past the end, the result is empty.
    for (std::size_t i = skip; i < lines.size(); ++i)
        if (!lines[i].empty()) picked.push_back(lines[i]);
    return picked;
}

// FORMOUT without the items of the number check, which stand in front of the first numeric
// input field's items.
Lines fieldItems(const MemoryModules& out) {
    Lines picked;
    bool check = false;
    for (const std::string& line : body(out, Module::Formout, 0)) {
        // A level 01 line decides anew whether lines are left out, and the lines under it follow
        // that decision. So NUMBER-ENTRY and its subordinate items disappear, and the next 01 item
        // switches the copying on again.
        if (line.rfind("       01  ", 0) == 0) check = line == "       01  NUMBER-ENTRY.";
        if (!check) picked.push_back(line);
    }
    return picked;
}

// FORMOUT4's lines of a numeric input field of the record item CUST-name.
Lines typedNumberMoves(const std::string& name) {
    // The number goes from the record item to the edited item PE- and from there as text to PT-,
    // the item the screen field uses. Unless the function is "C", PT- is then blanked, so the user
    // starts with an empty field.
    return {"           MOVE CUST-" + name + " TO PE-" + name + ".",
            "           MOVE PE-" + name + " TO PT-" + name + ".",
            "           IF WS-FUNCTION NOT = \"C\"",
            "               MOVE SPACES TO PT-" + name + "."};
}

// The first list is taken by value, so the caller's list is left unchanged and the extended copy
// is returned.
Lines joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ScreenDialect, ScreenItemsOfLiteralTextsAndFields) {
    struct Case {
        const char* what;
        std::string row; // row 1
        // One flag for each field in row order, true for entered and false for only shown. With an
        // empty list the expected items are those of entered fields.
        std::vector<bool> inputs;
        // With an empty list the fields keep default names such as C01-01.
        std::vector<std::string> names;
        Lines screen;  // FORMOUT5 after the FORM-SCREEN line
        Lines storage; // FORMOUT
        Lines clears;  // FORMOUT4 after its head
    };
    // 66 characters: one 9, 60 commas and the five of 9.99-. The commas shrink to a repeat count,
    // giving 9,(60)9.99-, which is short enough to be written out.
    const std::string wide = "9" + std::string(60, ',') + "9.99-";
    // Also 66 characters, 61 of them alternating Z and comma. Nothing repeats next to itself, so
    // repeat counts cannot shorten it, and the expected edited item falls back to a plain picture.
    const std::string longest = commaSeparated(31) + "9.99-";
    // 45 characters, 41 from the helper and four for the decimals. Behind the level number and
    // name the line would run to column 83, so the expected storage puts PIC on a line of its own.
    const std::string shownLong = commaSeparated(21) + "9.99";
    // Screen columns are those of the form row: in "   Name:   XX" the text starts in column 4 and
    // the field in column 12. An entered number is typed into a PT- text item as wide as its
    // picture and edited through PE-; for 99-99 that is X(05) and ZZZ9-, four digits and a sign. A
    // field only shown has a single PR- item and is cleared with zeros or, where its picture
    // became text, with spaces.
    const Case cases[] = {
        {"spaces around a text are left out",
         "   Name:   XX",
         {},
         {},
         {"           05  LINE 01 COL 04 VALUE \"Name:\".",
          "           05  PR-C01-01 LINE 01 COL 12 UNDERLINE AUTO", "               REVERSE-VIDEO",
          "               USING CUST-C01-01", "               PIC X(02)."},
         {},
         {}},
        {"a run of eight or more equal characters is one item of its length",
         std::string(30, '-') + " Total  =======",
         {},
         {},
         {"           05  LINE 01 COL 01 PIC X(30) VALUE ALL \"-\".",
          "           05  LINE 01 COL 32 VALUE \"Total  =======\"."},
         {},
         {}},
        {"quotation marks and apostrophes",
         " say \"hi\"  it's \"x\"",
         {},
         {},
         // Cut after 17 characters, as the classic layout cuts mixed text.
         {"           05  LINE 01 COL 02 VALUE \"say \"\"hi\"\"  it's \"\"\".",
          "           05  LINE 01 COL 18 VALUE 'x\"'."},
         {},
         {}},
        {"fields only shown",
         " Total ZZ9.99  Note XXXX",
         {false, false},
         {},
         {"           05  LINE 01 COL 02 VALUE \"Total\".",
          "           05  LINE 01 COL 08 HIGHLIGHT", "               FROM PR-N01-01",
          "               PIC ZZ9.99.", "           05  LINE 01 COL 16 VALUE \"Note\".",
          "           05  LINE 01 COL 21 HIGHLIGHT", "               FROM PR-C01-01",
          "               PIC X(04)."},
         {"       01  PR-N01-01             PIC ZZ9.99.",
          "       01  PR-C01-01             PIC X(04)."},
         {"           MOVE ZEROS TO PR-N01-01.", "           MOVE SPACES TO PR-C01-01."}},
        {"pictures GnuCOBOL rejects become text, entered and shown",
         " Date 99-99  Qty 9Z",
         {true, false},
         {},
         {"           05  LINE 01 COL 02 VALUE \"Date\".",
          "           05  PR-N01-01 LINE 01 COL 07 UNDERLINE AUTO", "               REVERSE-VIDEO",
          "               USING PT-N01-01", "               PIC X(05).",
          "           05  LINE 01 COL 14 VALUE \"Qty\".", "           05  LINE 01 COL 18 HIGHLIGHT",
          "               FROM PR-N01-02", "               PIC X(02)."},
         // The number entered is shown by a plain picture of the digits it may hold.
         {"       01  PT-N01-01             PIC X(05).",
          "       01  PE-N01-01             PIC ZZZ9-.",
          "       01  PR-N01-02             PIC X(02)."},
         joined(typedNumberMoves("N01-01"), {"           MOVE SPACES TO PR-N01-02."})},
        {"a long picture written with repeat counts",
         " A " + wide,
         {},
         {},
         {"           05  LINE 01 COL 02 VALUE \"A\".",
          "           05  PR-N01-01 LINE 01 COL 04 UNDERLINE AUTO", "               REVERSE-VIDEO",
          "               USING PT-N01-01", "               PIC X(66)."},
         {"       01  PT-N01-01             PIC X(66).",
          "       01  PE-N01-01             PIC 9,(60)9.99-."},
         typedNumberMoves("N01-01")},
        {"a picture too long even so is shown by a plain one",
         " A " + longest,
         {},
         {},
         {"           05  LINE 01 COL 02 VALUE \"A\".",
          "           05  PR-N01-01 LINE 01 COL 04 UNDERLINE AUTO", "               REVERSE-VIDEO",
          "               USING PT-N01-01", "               PIC X(66)."},
         {"       01  PT-N01-01             PIC X(66).",
          // The record item holds ten integer digits.
          "       01  PE-N01-01             PIC Z(9)9.99-."},
         typedNumberMoves("N01-01")},
        {"a shown item whose picture does not fit its line",
         " B " + shownLong,
         {false},
         {},
         {"           05  LINE 01 COL 02 VALUE \"B\".", "           05  LINE 01 COL 04 HIGHLIGHT",
          "               FROM PR-N01-01", "               PIC " + shownLong + "."},
         {"       01  PR-N01-01", "               PIC " + shownLong + "."},
         {"           MOVE ZEROS TO PR-N01-01."}},
        {"a subscripted name without copylib",
         " Amount 9999",
         {},
         {"AMT (01)"},
         {"           05  LINE 01 COL 02 VALUE \"Amount\".",
          "           05  PR-AMT01 LINE 01 COL 09 UNDERLINE AUTO", "               REVERSE-VIDEO",
          "               USING PT-AMT01", "               PIC X(04)."},
         {"       01  PT-AMT01              PIC X(04).",
          "       01  PE-AMT01              PIC 9999."},
         {"           MOVE CUST-AMT01 TO PE-AMT01.", "           MOVE PE-AMT01 TO PT-AMT01.",
          "           IF WS-FUNCTION NOT = \"C\"", "               MOVE SPACES TO PT-AMT01."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new source for each case, so that neither names nor flags carry over.
        tests::StubSource source;
        source.inputs = c.inputs;
        source.names = c.names;
        const auto out =
            tests::generate(tests::Form().row(1, c.row), ScreenMode::Screen,
                            tests::noCopylibParameters("CUST", "1"), source, Dialect::Screen);
        // The numbers here and below are the fixed head lines of each module, which no case lists.
        // A change to the length of a head has to be followed here, or all cases fail together.
        EXPECT_EQ(body(out, Module::Formout5, 2), c.screen);
        EXPECT_EQ(fieldItems(out), c.storage);
        EXPECT_EQ(body(out, Module::Formout4, 3), c.clears);
    }
}

TEST(ScreenDialect, ModuleFilesOfEachDialect) {
    const test_support::ScratchDir scratch("korvante-screen-");
    const fs::path& dir = scratch.path();
    ASSERT_FALSE(dir.empty());
    // Both lists are in sorted order, because the names found in the directory are sorted before
    // the comparison.
    const Lines classicFiles = {"FORMOUT",  "FORMOUT1", "FORMOUT2", "FORMOUT3",
                                "FORMOUT4", "FORMOUT6", "FORMOUT7", "FORMOUT8"};
    const Lines screenFiles = {"FORMOUT",  "FORMOUT1", "FORMOUT2", "FORMOUT3", "FORMOUT4",
                               "FORMOUT5", "FORMOUT6", "FORMOUT7", "FORMOUT8"};
    for (Dialect d : {Dialect::Classic, Dialect::Screen}) {
        SCOPED_TRACE(std::string(dialectName(d)));
        // Without emptying the directory, files of the classic pass would remain and could hide
        // one that the screen pass failed to write.
        fs::remove_all(dir);
        fs::create_directory(dir);
        tests::StubSource source;
        GenerationParameters params = tests::noCopylibParameters("CUST", "1");
        MemoryModules expected;
        ASSERT_EQ(
            generateModules(exampleForm().text(), ScreenMode::Screen, params, source, expected, d),
            GenerationEnd::Complete);
        // The second run gets its own source, so that its answers start from the beginning as in
        // the first run.
        tests::StubSource again;
        ModuleFiles files(dir.string(), d);
        ASSERT_EQ(
            generateModules(exampleForm().text(), ScreenMode::Screen, params, again, files, d),
            GenerationEnd::Complete);
        EXPECT_EQ(failureTexts(files.close()), std::vector<std::string>{});
        Lines names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, d == Dialect::Screen ? screenFiles : classicFiles);
        for (int i = 0; i < moduleCount; ++i) {
            const auto m = static_cast<Module>(i);
            // The comparison of names has already settled which files must exist, so skipping an
            // absent one here, FORMOUT5 in the classic pass, hides nothing.
            if (fs::exists(dir / moduleFileName(m))) {
                EXPECT_EQ(test_support::readFile(dir / moduleFileName(m)), expected.text(m))
                    << moduleFileName(m);
            }
        }
    }
}

// A report form has no screen to show: the screen dialect writes the classic modules.
TEST(ScreenDialect, ReportModeWritesTheClassicModules) {
    // Two sources in the same initial state, one for each run, so that a difference in the modules
    // can come from the dialect alone.
    tests::StubSource screenSource;
    tests::StubSource classicSource;
    const auto screen = tests::generate(exampleForm(), ScreenMode::Report, custupd(), screenSource,
                                        Dialect::Screen);
    const auto classic = tests::generate(exampleForm(), ScreenMode::Report, custupd(),
                                         classicSource, Dialect::Classic);
    // Goes through all modules, FORMOUT5 included, so the screen dialect must leave that one as
    // the classic dialect does.
    for (int m = 0; m < moduleCount; ++m)
        EXPECT_EQ(screen.text(Module(m)), classic.text(Module(m))) << moduleFileName(Module(m));
}

} // namespace
} // namespace korvante
