// Forms whose fields use every attribute: the programs of both dialects compile without a
// warning of cobc or of the checks, carry the clauses and checks, and the checks warn about
// attributes that cannot work as meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cobc_program.h"
#include "generation_fixture.h"
#include "generator/attribute_checks.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// The check does not stop the caller: text that fails to parse is reported with the parser's
// error, and whatever attributes came of it are still returned. A typing error in a test's
// attribute text thus shows here and not only as a clause missing later.
FieldAttributes parsed(const std::string& text) {
    AttributesParse p = parseAttributes(text);
    EXPECT_TRUE(p.ok()) << text << p.error;
    return p.attributes;
}

// The seven fields count row by row from the left: 999999, ten X, eight X, four X, 999, ZZZ9.99-
// and twelve X. The lists of names, inputs and attributes go by this order, so a field added here
// needs its entry at the same place in each of them.
tests::Form attributeForm() {
    return tests::Form()
        .row(1, " Customer 999999")
        .row(2, " Name XXXXXXXXXX  City XXXXXXXX  Pin XXXX")
        .row(3, " Qty 999  Amount ZZZ9.99-  Note XXXXXXXXXXXX");
}

// Key, name (a long name: its uppercase move takes two lines), city, pin, qty, amount, note.
std::vector<FieldAttributes> everyAttribute() {
    // The empty first entry keeps the key's place, since entries go to fields by position. The
    // values have to suit the pictures and each other, or the checks would warn: the default 10
    // lies within 1 to 500, PARIS is in its list, and -100.5 needs the sign and the decimals of
    // ZZZ9.99-.
    return {
        {},
        parsed("foreground: yellow\nbackground: blue\nhighlight: yes\nrequired: yes\n"
               "uppercase: yes\nhelp: The customer's name as it is written on the "
               "letters we send, surname first\n"),
        parsed("values: PARIS, LONDON, NEW YORK\nuppercase: yes\ndefault: PARIS\n"
               "message: City: \"PARIS\", LONDON or NEW YORK\n"),
        // A help line of quotes, each doubled in its literal.
        parsed("secure: yes\nfull: yes\nrequired: yes\nhelp: x'" + std::string(44, '"') + "\n"),
        parsed("min: 1\nmax: 500\nhelp: How many, 1 to 500\ndefault: 10\nblink: yes\n"),
        parsed("min: -100.5\nrequired: yes\nlowlight: yes\nreverse: yes\nunderline: yes\n"
               "foreground: green\n"),
        parsed("lowlight: yes\nforeground: red\n"),
    };
}

class AttributeGeneration : public ::testing::TestWithParam<Dialect> {
public:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, but TearDown
        // still runs.
        if (!tests::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        dir = scratch_.path();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { scratch_.release(); }
    test_support::ScratchDir scratch_{"korvante-attributes-"};
    fs::path dir;
};

TEST_P(AttributeGeneration, EveryAttributeCompilesWithoutAWarning) {
    tests::StubSource source;
    // NOTE is the one field that is only shown (its input is false), so display attributes are
    // also tried on a field nobody enters.
    source.names = {"CUST-NO", "CUSTOMER-NAME-TEXT", "CITY", "PIN", "QTY", "AMOUNT", "NOTE"};
    source.inputs = {true, true, true, true, true, true, false};
    // This has to equal the preface in the dialog parameters below. With two different ones the
    // record would be declared under one name and used under another, which the checks report.
    source.preface = "CM-";
    source.attributes = everyAttribute();
    const tests::CompiledForm out = tests::compileForm(
        dir, attributeForm(), tests::dialogParameters("CUST", "CM-", "1", "CUSTUPD.CBL"), source,
        GetParam());
    // A failure here means compileForm returned before it ran cobc, so the checks below would have
    // no program to look at.
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    EXPECT_TRUE(out.compiled) << out.log;
    // For a program that compiled, compileForm puts the contents of cobc.log here. An empty text
    // therefore means cobc had nothing to say, not even a warning.
    EXPECT_EQ(out.log, "") << "cobc warned";
    // Notes (a number the classic entry takes as digits only) are no fault of the attributes.
    for (const CompileWarning& w : out.warnings)
        if (w.severity != WarningSeverity::Note) ADD_FAILURE() << w.text;

    const std::string program = test_support::readFile(dir / "FORMOUT9.COB");
    const bool screen = GetParam() == Dialect::Screen;
    // Each text is looked for as a plain part of the program, so it has to stand on one line
    // there, spaced exactly like this. The message holds double quotes and is therefore expected
    // between apostrophes. Where the dialects write a check differently the entry picks one: the
    // maximum 500 of Qty is CM-QTY > 500 in the classic program and a NUMVAL comparison of the
    // typed text in the screen dialect.
    const std::vector<std::string> expected = {
        "FOREGROUND-COLOR 6",
        "BACKGROUND-COLOR 1",
        "SECURE",
        "BLINK",
        "AT LINE 24 COL 1 WITH ERASE EOL",
        "AND CM-CITY NOT =",
        "\"NEW YORK\"",
        "'City: \"PARIS\", LONDON or NEW YORK'",
        screen ? "P-7005-AGAIN-QTY." : "CM-QTY > 500",
        screen ? "FUNCTION NUMVAL (NE-CLEAN) > 500" : "CM-QTY < 1",
        screen ? "MOVE FUNCTION UPPER-CASE (CM-CUSTOMER-NAME-TEXT)"
               : "INSPECT CM-CUSTOMER-NAME-TEXT CONVERTING",
        screen ? "IF WS-FUNCTION = \"A\" AND CM-QTY = ZERO"
               : "IF FUNCTION = \"A\" AND CM-QTY = ZERO",
    };
    for (const std::string& text : expected)
        EXPECT_NE(program.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Dialects, AttributeGeneration,
                         ::testing::Values(Dialect::Classic, Dialect::Screen),
                         [](const ::testing::TestParamInfo<Dialect>& p) {
                             return p.param == Dialect::Classic ? "Classic" : "Screen";
                         });

// Each row makes a form of one field with the given picture and attributes and expects either no
// problem or exactly one, compared as a whole text.
TEST(AttributeChecks, WarnWhereAnAttributeCannotWorkAsMeant) {
    struct Case {
        const char* picture;
        const char* attributes;
        const char* warning; // empty: none
        Dialect dialect = Dialect::Screen;
    };
    // Many faulty rows have a neighbour just inside the limit: min 10 with max 5 is reported, min
    // 5 with max 5 is not. Digits are counted on each side of the point: 1.25 has three digits
    // like 99.9, yet it is reported because it has two decimals and the picture one.
    const Case cases[] = {
        {"999", "min: 10\nmax: 5\n", "min 10 is above max 5: no value is taken"},
        {"999", "min: 5\nmax: 5\n", ""},
        {"999", "default: 700\nmax: 500\n", "the default 700 is above max 500"},
        {"999", "default: 1000\n", "the default 1000 has more digits than the picture"},
        {"999", "default: -1\n", "the default -1 is negative; the picture has no sign"},
        {"999-", "default: -1\nmin: -5\n", ""},
        {"99.9", "default: 1.25\n", "the default 1.25 has more digits than the picture"},
        {"999", "default: ten\n", "the default ten is not a number"},
        {"XXX", "values: A, B\ndefault: C\n", "the default C is not in the list of values"},
        {"XXX", "full: yes\ndefault: AB\n", "the default AB does not fill the field"},
        {"XX", "default: ABC\n", "the default ABC is longer than the field (2)"},
        {"999", "values: 1, 2\n",
         "a list of values is for text; the field is a number and it is not checked"},
        {"XXX", "min: 1\n",
         "min and max are for numbers; the field is text and they are not checked"},
        {"XXX", "foreground: 9\n", "foreground 9 is none of the eight colours (0 to 7)"},
        {"XXX", "background: 7\n", ""},
        {"XXX", "highlight: yes\nlowlight: yes\n",
         "highlight and lowlight together: cobc takes one, highlight is written"},
        {"999", "secure: yes\n",
         "secure: the classic entry shows a 0 typed and a number of zero; the screen dialect "
         "hides them",
         Dialect::Classic},
        {"XXX", "secure: yes\n", "", Dialect::Classic},
        {"999", "secure: yes\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.attributes);
        const tests::Form form = tests::Form().row(1, std::string(" F ") + c.picture);
        tests::StubSource source;
        source.attributes = {parsed(c.attributes)};
        // The generation runs only to fill this recorder. The checks read the fields from it
        // afterwards, so generateModules has to come first; the modules it writes to memory are
        // not looked at.
        RecordingSource settled(source);
        MemoryModules modules;
        static_cast<void>(generateModules(form.text(), ScreenMode::Screen,
                                          tests::dialogParameters("CUST", "CUST-", "1", "P"),
                                          settled, modules, c.dialect));
        const auto problems = attributeProblems(settled.fields(), c.dialect);
        if (*c.warning == '\0') {
            EXPECT_TRUE(problems.empty()) << problems.front().what;
        } else {
            // This has to hold before front() is called. When it fails it ends the whole test, so
            // the rows after it are not tried.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems.front().what, c.warning);
        }
    }
}

// A copylib name with a subscript is one element of a table: the checks, the default and the
// uppercase conversion all name the element, as the record moves do.
TEST(AttributeGenerationNames, ASubscriptedItemIsNamedWholeInEveryStatement) {
    for (const Dialect dialect : {Dialect::Classic, Dialect::Screen}) {
        SCOPED_TRACE(dialect == Dialect::Classic ? "classic" : "screen");
        tests::StubSource source;
        source.names = {"KEY", "CODE (IX)"};
        source.copylibNamed = true;
        // The empty entry is for the key, so the attributes fall on the subscripted item.
        source.attributes = {{}, parsed("required: yes\nuppercase: yes\ndefault: AB\n")};
        const MemoryModules out =
            tests::generate(tests::Form().row(1, " K 999").row(2, " C XXXX"), ScreenMode::Screen,
                            tests::dialogParameters("CUST", "CUST-", "1", "P"), source, dialect);
        std::string routine;
        // The line ends are kept, so that the search below can tell a name that ends a line from
        // one that goes on.
        for (const std::string& line : out.lines(Module::Formout7)) routine += line + "\n";
        EXPECT_NE(routine.find("AND CUST-CODE (IX) = SPACES"), std::string::npos) << routine;
        EXPECT_EQ(routine.find("CUST-CODE\n"), std::string::npos) << routine;
        // Equal positions mean that the first CUST-CODE followed by a space is the one with its
        // subscript. The first search has already shown that the name occurs, and the second that
        // no line ends with the bare name.
        EXPECT_EQ(routine.find("CUST-CODE "), routine.find("CUST-CODE (IX)")) << routine;
    }
}

} // namespace
} // namespace korvante
