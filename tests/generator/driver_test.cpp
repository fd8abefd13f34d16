/*
 * Runs the generator on small forms and compares the COBOL lines it leaves in memory, one buffer
 * for each FORMOUT module. A stub field source answers for every scanned field: its name, whether
 * it is an input, and whether to go on. The tests pin down how those answers reach the modules:
 * settling comes before a field's own lines, heads and tails belong to screen mode, and inputs
 * share one running number across tables and accept routines. Unless a test sets names, a field is
 * called by type letter, row and place in the row, so N20-05 is the fifth field of row 20.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation_fixture.h"
#include "module_lines.h"

namespace korvante {
namespace {

using tests::Form;
using tests::linesWith;
using Lines = std::vector<std::string>;

// A count below zero would turn into a huge size in the cast, so callers must pass zero or more.
std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// n fields "99" on row 1, from column 1, three columns apart.
Form numericFields(int n) {
    // The blank after each pair keeps neighbours apart as separate fields. Field i, counted from
    // 0, starts at column 1 + 3 * i, so the sixteenth starts at column 46.
    std::string row;
    for (int i = 0; i < n; ++i) row += "99 ";
    return Form().row(1, row);
}

TEST(GenerationDriver, FieldsAreSettledInScanOrderBeforeTheirLines) {
    struct Recorder : tests::StubSource {
        // Borrowed, and read on every settle call, so it must be set before generation starts. The
        // modules are declared after the source, which is why it can't be set at construction.
        const MemoryModules* out = nullptr;
        std::vector<std::size_t> formoutLinesAtSettle;
        Settlement settle(const FormItem& field, FieldSource& settled) override {
            // The count is taken before the base class answers, so it shows what had been written
            // when the field was still open.
            formoutLinesAtSettle.push_back(out->lines(Module::Formout).size());
            return StubSource::settle(field, settled);
        }
    } source;
    MemoryModules out;
    source.out = &out;
    GenerationParameters params = tests::noCopylibParameters("CUST", "1");
    ASSERT_EQ(generateModules(tests::exampleForm().text(), ScreenMode::Screen, params, source, out),
              GenerationEnd::Complete);
    // Pictures arrive as they stand on the form, edit characters and sign included, and in scan
    // order.
    ASSERT_EQ(source.seen.size(), 3u);
    EXPECT_EQ(source.seen[0].text, "999999");
    EXPECT_EQ(source.seen[1].text, std::string(45, 'X'));
    EXPECT_EQ(source.seen[2].text, "ZZZZ.ZZ-");
    // Row head and the two literal chunks before the field, nothing of the field itself.
    EXPECT_EQ(source.formoutLinesAtSettle, (std::vector<std::size_t>{4, 10, 16}));
}

TEST(GenerationDriver, NothingMoreIsWrittenOnceTheFieldSourceStopsOrRestarts) {
    struct EndsAtSecond : tests::StubSource {
        Settlement end = Settlement::Stop;
        Settlement settle(const FormItem& field, FieldSource& settled) override {
            // The base class records each field it settles, so a size of 1 means that the second
            // field is being asked for. This branch records it as well, since it does not reach
            // the base class; a total of 2 afterwards proves that no third field was asked for.
            if (seen.size() == 1) {
                seen.push_back(field);
                return end;
            }
            return StubSource::settle(field, settled);
        }
    };
    const std::pair<Settlement, GenerationEnd> cases[] = {
        {Settlement::Stop, GenerationEnd::Stopped},
        {Settlement::Restart, GenerationEnd::Restart},
    };
    for (const auto& [end, expected] : cases) {
        // A fresh source for each case, because seen keeps growing and decides which field ends
        // the run.
        EndsAtSecond source;
        source.end = end;
        MemoryModules out;
        GenerationParameters params = tests::noCopylibParameters("CUST", "1");
        EXPECT_EQ(
            generateModules(tests::exampleForm().text(), ScreenMode::Screen, params, source, out),
            expected);
        EXPECT_EQ(source.seen.size(), 2u);
        // The first field is written, the second and the tails are not.
        EXPECT_EQ(linesWith(out, Module::Formout3, " MOVE ").size(), 1u);
        EXPECT_TRUE(linesWith(out, Module::Formout, "C02-01").empty());
        EXPECT_TRUE(linesWith(out, Module::Formout1, "COMPARE-SUB-MAX").empty());
        // The seven leading blanks pick out the paragraph heading. A GO TO with the same target
        // has only one blank before the name and is not matched, so the lines of the first field
        // do not disturb this check.
        EXPECT_TRUE(linesWith(out, Module::Formout7, "       P-7000-ENTER-DATA-EXIT.").empty());
    }
}

TEST(GenerationDriver, TextWithoutFieldsInScreenMode) {
    tests::StubSource source;
    const auto out = tests::generate(Form().row(2, " Hello").row(5, " World"), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    // With no fields, each module is its head followed at once by its tail. COMPARE-SUB-MAX is 00,
    // only the rows that hold text get a DISPLAY, and FORMOUT8 stops after the FD: the 01 and the
    // key group come with the first field.
    const std::pair<Module, std::string> expected[] = {
        {Module::Formout1,
         "\n       P-0060-LOAD-TABLES.\n\n\n           MOVE 00 TO COMPARE-SUB-MAX.\n"
         "\n       P-0060-LOAD-TABLES-EXIT.\n           EXIT.\n\n"},
        {Module::Formout2, "\n       P-0080-MOVE-COMPARE.\n\n\n\n\n"
                           "       P-0080-MOVE-COMPARE-EXIT.\n           EXIT.\n\n"},
        {Module::Formout3, "\n       P-2000-INITIALIZE-FILE-NAMES.\n\n\n\n"},
        {Module::Formout4, "\n       P-3000-MOVE-FILE-TO-DISPLAY.\n\n\n\n"},
        {Module::Formout6, "\n       P-4000-DISPLAY-SCREEN.\n\n           DISPLAY (1, 1) ERASE\n"
                           "           DISPLAY (02, 1) PRINT-02.\n"
                           "           DISPLAY (05, 1) PRINT-05.\n"},
        {Module::Formout7, "\n       S-7000-ENTER-DATA   SECTION 11.\n       P-7000-ENTER-DATA.\n\n"
                           "           MOVE \"N\" TO BACK-OUT-FLAG.\n"
                           "           IF SKIP-KEY-FIELDS = \"Y\"\n"
                           "               GO TO SKIP-KEY-FIELD.\n"
                           "\n       P-7000-ENTER-DATA-EXIT.\n           EXIT.\n\n"},
        {Module::Formout8, "\n       FD CUST    LABEL RECORD IS STANDARD\n"
                           "             VALUE OF FILE-ID IS 'CUST.DAT'.\n\n"},
    };
    for (const auto& [module, text] : expected)
        EXPECT_EQ(out.text(module), text) << moduleFileName(module);
    EXPECT_TRUE(source.seen.empty());
}

TEST(GenerationDriver, ReportModeWritesBodyLinesOnly) {
    tests::StubSource source;
    const auto out = tests::generate(tests::exampleForm(), ScreenMode::Report,
                                     tests::noCopylibParameters("CUST", "1"), source);
    // Set against the previous test, the paragraph headings, the ERASE and the FD are gone, while
    // the 01 and the key group remain. With a key count of 1, the first item sits inside the key
    // group at level 07 and the others at level 05.
    const std::pair<Module, std::string> expected[] = {
        {Module::Formout2, "\n           MOVE CUST-N01-01 TO COMPARE-VALUE-9 (01).\n"
                           "\n           MOVE CUST-C02-01 TO COMPARE-VALUE-X (02).\n"
                           "\n           MOVE CUST-N03-01 TO COMPARE-VALUE-9 (03).\n"},
        {Module::Formout3, "\n           MOVE ZEROS TO CUST-N01-01.\n"
                           "\n           MOVE SPACES TO CUST-C02-01.\n"
                           "\n           MOVE ZEROS TO CUST-N03-01.\n"},
        {Module::Formout6, "           DISPLAY (01, 1) PRINT-01.\n"
                           "           DISPLAY (02, 1) PRINT-02.\n"
                           "           DISPLAY (03, 1) PRINT-03.\n"},
        {Module::Formout8, "       01  CUST-REC.\n"
                           "           05  CUST-KEY.\n"
                           "               07  CUST-N01-01                 PIC 9(06).\n"
                           "           05  CUST-C02-01                 PIC X(45).\n"
                           "           05  CUST-N03-01                 PIC S9(04)V9(02) COMP-3.\n"},
    };
    for (const auto& [module, text] : expected)
        EXPECT_EQ(out.text(module), text) << moduleFileName(module);
    EXPECT_EQ(out.lines(Module::Formout1).front(),
              "           MOVE \"N01-01\" TO NAME-TAB-FIELD (01, 01).");
    // Five lines for each of the three fields: four MOVE statements and a blank.
    EXPECT_EQ(out.lines(Module::Formout1).size(), 15u);
    // Two lines for each field, a blank and its MOVE.
    EXPECT_EQ(out.lines(Module::Formout4).size(), 6u);
    EXPECT_EQ(out.lines(Module::Formout7).front(), "");
    EXPECT_EQ(out.lines(Module::Formout7)[1], "       P-7001-ENTER-N01-01.");
    EXPECT_EQ(out.lines(Module::Formout7).back(), "");
    EXPECT_TRUE(linesWith(out, Module::Formout7, "P-7000-ENTER-DATA.").empty());
    EXPECT_TRUE(linesWith(out, Module::Formout7, "       P-7000-ENTER-DATA-EXIT.").empty());
    // The one match comes from the second field, the first after the key, whose step back asks for
    // this flag. The section head holds the same condition, so a second match would mean that the
    // head was written too.
    EXPECT_TRUE(linesWith(out, Module::Formout7, "SKIP-KEY-FIELDS = \"Y\"").size() == 1u);
}

TEST(GenerationDriver, SixteenInputFieldsFillFifteenTableEntries) {
    tests::StubSource source;
    const auto out = tests::generate(numericFields(16), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    // The compare values are not held to the fifteen entries of the name table: the sixteenth
    // field gets its MOVE here, though it has none below.
    const auto moves = linesWith(out, Module::Formout2, "TO COMPARE-VALUE-9");
    ASSERT_EQ(moves.size(), 16u);
    EXPECT_EQ(moves.front(), "           MOVE CUST-N01-01 TO COMPARE-VALUE-9 (01).");
    EXPECT_EQ(moves.back(), "           MOVE CUST-N01-16 TO COMPARE-VALUE-9 (16).");
    // The name table has five rows of three. Entry n lands in row (n - 1) / 3 + 1 and column (n -
    // 1) % 3 + 1, so 14 goes to (05, 02). After 15 the table is full and field 16 adds nothing.
    EXPECT_EQ(linesWith(out, Module::Formout1, "NAME-TAB-NUM"),
              (Lines{"           MOVE 01 TO NAME-TAB-NUM (01, 01).",
                     "           MOVE 02 TO NAME-TAB-NUM (01, 02).",
                     "           MOVE 03 TO NAME-TAB-NUM (01, 03).",
                     "           MOVE 04 TO NAME-TAB-NUM (02, 01).",
                     "           MOVE 05 TO NAME-TAB-NUM (02, 02).",
                     "           MOVE 06 TO NAME-TAB-NUM (02, 03).",
                     "           MOVE 07 TO NAME-TAB-NUM (03, 01).",
                     "           MOVE 08 TO NAME-TAB-NUM (03, 02).",
                     "           MOVE 09 TO NAME-TAB-NUM (03, 03).",
                     "           MOVE 10 TO NAME-TAB-NUM (04, 01).",
                     "           MOVE 11 TO NAME-TAB-NUM (04, 02).",
                     "           MOVE 12 TO NAME-TAB-NUM (04, 03).",
                     "           MOVE 13 TO NAME-TAB-NUM (05, 01).",
                     "           MOVE 14 TO NAME-TAB-NUM (05, 02).",
                     "           MOVE 15 TO NAME-TAB-NUM (05, 03)."}));
    const auto& f1 = out.lines(Module::Formout1);
    ASSERT_GE(f1.size(), 11u);
    // The last eleven lines are the four MOVE statements of field 15, its closing blank and the
    // six lines of the tail. They show that nothing of field 16 slipped in between, while the
    // maximum still counts all 16 inputs.
    EXPECT_EQ(Lines(f1.end() - 11, f1.end()),
              (Lines{"           MOVE \"N01-15\" TO NAME-TAB-FIELD (05, 03).",
                     "           MOVE \"N\" TO TYPE-TAB (15).",
                     "           MOVE 15 TO NAME-TAB-NUM (05, 03).",
                     "           MOVE \"/\" TO NAME-TAB-SLASH (05, 03).", "", "",
                     "           MOVE 16 TO COMPARE-SUB-MAX.", "",
                     "       P-0060-LOAD-TABLES-EXIT.", "           EXIT.", ""}));
}

// The accept routines and record items that say how the fields are numbered and keyed.
Lines acceptOutline(const MemoryModules& out) {
    // Leaves out blank lines and what every routine repeats, so that the paragraph names, the step
    // back targets and the key block remain. Works for screen mode only: the cut at the end takes
    // seven lines for granted, and report mode writes neither head nor tail.
    Lines outline;
    bool afterEscape = false; // the line after IF BACK-TAB = 11 is the same in every routine
    for (const auto& line : out.lines(Module::Formout7)) {
        const bool routineBody = line.find("ACCEPT") != std::string::npos ||
                                 line.find("BACK-TAB = ") != std::string::npos ||
                                 line.find("AUTO-SKIP") != std::string::npos || afterEscape;
        // Set after the line has been judged, so the mark applies to the next line. Moved above
        // the test, it would drop the line holding the condition and keep the GO TO that follows
        // it.
        afterEscape = line.find("BACK-TAB = 11") != std::string::npos;
        if (!line.empty() && !routineBody) outline.push_back(line);
    }
    // Drop the head (five lines) and the tail (two lines).
    return Lines(outline.begin() + 5, outline.end() - 2);
}

TEST(GenerationDriver, KeyFieldsAndStepsBack) {
    struct Case {
        const char* what;
        std::string keys;
        int fields;
        // One answer for each field in scan order, true for a field that is entered. Left empty,
        // all fields count as inputs.
        std::vector<bool> inputs;
        Lines accept; // acceptOutline
        Lines record; // FORMOUT8 after its head
    };
    const std::string exit = "               GO TO P-7000-ENTER-DATA-EXIT.";
    const std::string backOut = "               MOVE \"Y\" TO BACK-OUT-FLAG";
    // Stands in the first routine after the key fields. When the key fields are skipped, stepping
    // back leaves the section; otherwise the ELSE takes the usual step back, to the last key field
    // or, with no key fields, out of the section.
    const Lines afterKey = {"               IF SKIP-KEY-FIELDS = \"Y\"",
                            "                   MOVE \"Y\" TO BACK-OUT-FLAG",
                            "                   GO TO P-7000-ENTER-DATA-EXIT",
                            "               ELSE"};
    // Follows the last key field, once the whole key is known. A record that is not found turns
    // the function from "C" to "A" and goes on to the fields after the key; one that is found ends
    // the section, unless the key fields were skipped.
    const Lines keyBlock = {"           MOVE \"C\" TO FUNCTION.",
                            "           READ CUST     INVALID KEY",
                            "               MOVE \"A\" TO FUNCTION",
                            "               GO TO SKIP-KEY-FIELD.",
                            "           IF SKIP-KEY-FIELDS = \"N\"",
                            exit,
                            "       SKIP-KEY-FIELD."};
    auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::string rec = "       01  CUST-REC.", key = "           05  CUST-KEY.";
    // Level 07 puts an item inside the key group, level 05 beside it. The two differ in indent,
    // while the gap between name and PIC stays the same.
    auto item = [](int level, int n) {
        const std::string name = "CUST-N01-" + twoDigits(unsigned(n)) + "            ";
        return level == 7 ? "               07  " + name + "     PIC 9(02)."
                          : "           05  " + name + "     PIC 9(02).";
    };
    // Uses n both as the routine number and as the field's place in the row. The two agree only
    // while every field before it is an input, which is why the last case spells its lines out.
    auto para = [](int n) {
        return "       P-70" + twoDigits(unsigned(n)) + "-ENTER-N01-" + twoDigits(unsigned(n)) +
               ".";
    };
    auto back = [](int n) {
        return "               GO TO P-70" + twoDigits(unsigned(n)) + "-ENTER-N01-" +
               twoDigits(unsigned(n)) + ".";
    };
    // With three keys of five fields, routine 4 follows the key block and steps back to 3 only if
    // the keys were not skipped. With five keys and two fields the last key field is never
    // reached, so no key block is written and both items stay at level 07. With no keys the group
    // CUST-KEY is still written, with nothing under it.
    const Case cases[] = {
        {"no key fields: the first field is also the first after the key",
         "0",
         2,
         {},
         join({{para(1)}, afterKey, {backOut, exit}, {para(2), back(1)}}),
         {rec, key, item(5, 1), item(5, 2)}},
        {"three key fields of five",
         "3",
         5,
         {},
         join({{para(1), backOut, exit, para(2), back(1), para(3), back(2)},
               keyBlock,
               {para(4)},
               afterKey,
               {back(3), para(5), back(4)}}),
         {rec, key, item(7, 1), item(7, 2), item(7, 3), item(5, 4), item(5, 5)}},
        {"more key fields than fields",
         "5",
         2,
         {},
         {para(1), backOut, exit, para(2), back(1)},
         {rec, key, item(7, 1), item(7, 2)}},
        {"one key field, one field: the key block ends the section",
         "1",
         1,
         {},
         join({{para(1), backOut, exit}, keyBlock}),
         {rec, key, item(7, 1)}},
        {"a field not entered is skipped by the numbering and the step back",
         "0",
         3,
         {true, false, true},
         join({{para(1)},
               afterKey,
               {backOut, exit},
               {"       P-7002-ENTER-N01-03.", "               GO TO P-7001-ENTER-N01-01."}}),
         {rec, key, item(5, 1), "           05  CUST-N01-03                 PIC 9(02)."}},
    };
    for (const auto& c : cases) {
        tests::StubSource source;
        source.inputs = c.inputs;
        const auto out = tests::generate(numericFields(c.fields), ScreenMode::Screen,
                                         tests::noCopylibParameters("CUST", c.keys), source);
        EXPECT_EQ(acceptOutline(out), c.accept) << c.what;
        const auto& layout = out.lines(Module::Formout8);
        // Skips the FORMOUT8 head of screen mode: a blank, the two lines of the FD and another
        // blank.
        EXPECT_EQ(Lines(layout.begin() + 4, layout.end()), c.record) << c.what;
    }
}

TEST(GenerationDriver, FieldNotEnteredLeavesNoGapInTheTables) {
    tests::StubSource source;
    source.inputs = {true, false, true};
    const auto out = tests::generate(numericFields(3), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    // Entries count inputs, names count fields: the third field keeps its name N01-03 but takes
    // the second entry, (01, 02).
    EXPECT_EQ(linesWith(out, Module::Formout1, "NAME-TAB-FIELD"),
              (Lines{"           MOVE \"N01-01\" TO NAME-TAB-FIELD (01, 01).",
                     "           MOVE \"N01-03\" TO NAME-TAB-FIELD (01, 02)."}));
    EXPECT_EQ(linesWith(out, Module::Formout2, " MOVE "),
              (Lines{"           MOVE CUST-N01-01 TO COMPARE-VALUE-9 (01).",
                     "           MOVE CUST-N01-03 TO COMPARE-VALUE-9 (02)."}));
    EXPECT_EQ(
        linesWith(out, Module::Formout3, " MOVE "),
        (Lines{"           MOVE ZEROS TO CUST-N01-01.", "           MOVE ZEROS TO CUST-N01-03."}));
    // The field not entered still has its place on the screen. Having no CUST- item to move from,
    // its print item is filled with zeros, so it shows up here but not in the record or the
    // compare table.
    EXPECT_EQ(
        linesWith(out, Module::Formout4, " MOVE "),
        (Lines{"           MOVE CUST-N01-01 TO PR-N01-01.", "           MOVE ZEROS TO PR-N01-02.",
               "           MOVE CUST-N01-03 TO PR-N01-03."}));
}

TEST(GenerationDriver, NamesInTheGeneratedStatements) {
    struct Case {
        const char* what;
        // A subscript stays only where the copybook declares the table, as in CM-AMT (01). Without
        // a copylib the generator declares the item itself, so the subscript is folded into the
        // name, giving CM-AMT01. The print item is folded in both cases.
        std::string row;
        std::string name;
        std::string preface;
        bool copylib;
        Lines expected; // FORMOUT2, 3, 4 and 7 lines naming the field, FORMOUT8 items
    };
    // Twenty-six blanks put the field in column 27, the position searched for in FORMOUT7 below.
    const std::string x = spaces(26) + "XXXX";
    const std::string n = spaces(26) + "9999";
    const Case cases[] = {
        {"a preface of spaces",
         x,
         "C01-01",
         "",
         false,
         {"           MOVE C01-01 TO COMPARE-VALUE-X (01).", "           MOVE SPACES TO C01-01.",
          "           MOVE C01-01 TO PR-C01-01.", "           ACCEPT (01, 27) C01-01 WITH",
          "               07  C01-01                 PIC X(04)."}},
        {"a subscripted name with a copylib",
         x,
         "AMT (01)",
         "CM-",
         true,
         {"           MOVE CM-AMT (01) TO COMPARE-VALUE-X (01).",
          "           MOVE SPACES TO CM-AMT (01).", "           MOVE CM-AMT (01) TO PR-AMT01.",
          "           ACCEPT (01, 27) CM-AMT (01) WITH"}},
        {"a subscripted name without a copylib",
         n,
         "AMT (01)",
         "CM-",
         false,
         {"           MOVE CM-AMT01 TO COMPARE-VALUE-9 (01).", "           MOVE ZEROS TO CM-AMT01.",
          "           MOVE CM-AMT01 TO PR-AMT01.", "           ACCEPT (01, 27) CM-AMT01 WITH",
          "               07  CM-AMT01                  PIC 9(04)."}},
    };
    for (const auto& c : cases) {
        tests::StubSource source;
        source.names = {c.name};
        source.preface = c.preface;
        source.copylibNamed = c.copylib;
        GenerationParameters params = tests::noCopylibParameters("CUST", "1");
        // Must agree with copylibNamed of the source: one steers the generator, the other the
        // names the stub gives.
        if (c.copylib) params.copylibName.assign("CUSTCPY");
        const auto out = tests::generate(Form().row(1, c.row), ScreenMode::Screen, params, source);
        Lines got;
        // The order of the modules is part of the check, since all lines go into one list that is
        // compared in sequence.
        for (Module m : {Module::Formout2, Module::Formout3, Module::Formout4})
            for (const auto& line : linesWith(out, m, " MOVE ")) got.push_back(line);
        for (const auto& line : linesWith(out, Module::Formout7, "(01, 27)")) got.push_back(line);
        for (const auto& line : linesWith(out, Module::Formout8, " PIC ")) got.push_back(line);
        EXPECT_EQ(got, c.expected) << c.what;
        const auto paragraph = linesWith(out, Module::Formout7, "P-7001-ENTER-");
        ASSERT_EQ(paragraph.size(), 1u) << c.what;
        // The paragraph name is built without the preface and with the subscript folded in,
        // whether or not there is a copylib.
        EXPECT_EQ(paragraph[0], "       P-7001-ENTER-" +
                                    std::string(c.name == "AMT (01)" ? "AMT01" : c.name) + ".")
            << c.what;
    }
}

TEST(GenerationDriver, HundredthInputFieldWrapsTheEntryCounter) {
    Form form;
    // Twenty rows of five one-digit fields make exactly 100 inputs, with the fifth field of each
    // row in column 9.
    for (int row = 1; row <= 20; ++row) form.row(row, "9 9 9 9 9");
    tests::StubSource source;
    const auto out =
        tests::generate(form, ScreenMode::Screen, tests::noCopylibParameters("CUST", "1"), source);
    ASSERT_EQ(source.seen.size(), 100u);
    // The counter is written with two digits, so input 100 becomes 00 and its routine P-7000. The
    // field name in the paragraph keeps it apart from P-7000-ENTER-DATA.
    EXPECT_EQ(linesWith(out, Module::Formout7, "-ENTER-N20-05"),
              (Lines{"       P-7000-ENTER-N20-05."}));
    EXPECT_EQ(linesWith(out, Module::Formout7, "(20, 09)"),
              (Lines{"           ACCEPT (20, 09) CUST-N20-05 WITH"}));
    // Four lines of tail follow the last MOVE: a blank, the exit paragraph, EXIT and a blank.
    EXPECT_EQ(out.lines(Module::Formout2)[out.lines(Module::Formout2).size() - 5],
              "           MOVE CUST-N20-05 TO COMPARE-VALUE-9 (00).");
    // The maximum wraps as well, and reads here just as it does for a form without fields.
    EXPECT_EQ(linesWith(out, Module::Formout1, "COMPARE-SUB-MAX"),
              (Lines{"           MOVE 00 TO COMPARE-SUB-MAX."}));
    // The step back of the 100th routine goes to the 99th.
    EXPECT_EQ(linesWith(out, Module::Formout7, "GO TO P-7099-ENTER-N20-04."),
              (Lines{"               GO TO P-7099-ENTER-N20-04."}));
}

TEST(GenerationDriver, NumericRecordItems) {
    struct Case {
        std::string picture;
        std::string pic;
    };
    // Commas are not counted as digits. Decimals make the item signed COMP-3, even for 999.99,
    // which shows no sign. A signed whole number gets one digit more than its picture: seven
    // digits give S9(08) COMP, while eight give S9(09), which is COMP-3. An unsigned whole number
    // keeps its digit count and has no usage.
    const Case cases[] = {
        {"ZZZ,ZZ9.99-", "PIC S9(06)V9(02) COMP-3."},
        {"999.99", "PIC S9(03)V9(02) COMP-3."},
        {"ZZZZZZZ9-", "PIC S9(09) COMP-3."},
        {"ZZZZ9-", "PIC S9(06) COMP."},
        {"99999999-", "PIC S9(09) COMP-3."},
        {"9999999-", "PIC S9(08) COMP."},
        {"9999999999", "PIC 9(10)."},
        {"9,999,999", "PIC 9(07)."},
    };
    for (const auto& c : cases) {
        tests::StubSource source;
        const auto out = tests::generate(Form().row(1, c.picture), ScreenMode::Screen,
                                         tests::noCopylibParameters("CUST", "0"), source);
        EXPECT_EQ(linesWith(out, Module::Formout8, " PIC "),
                  (Lines{"           05  CUST-N01-01                 " + c.pic}))
            << c.picture;
        // The print item takes the picture exactly as typed, commas and sign included; only the
        // record item is converted.
        EXPECT_EQ(linesWith(out, Module::Formout, "PR-N01-01"),
                  (Lines{"         05  PR-N01-01              PIC " + c.picture + "."}))
            << c.picture;
    }
}

} // namespace
} // namespace korvante
