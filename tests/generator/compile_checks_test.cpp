// The warnings of a generation against what cobc does with the program: each cause of a
// failure gives its warning, and the program compiled with cobc fails.
#include "generator/compile_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cobc_program.h"
#include "core/line_reader.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;
using tests::dialogParameters;
using tests::Form;

// The example form, its rows 1 to 3 with one field each at column 27.
Form example() {
    return tests::exampleForm();
}
// A form of one row (form line 3).
Form oneRow(const std::string& text) {
    // Columns count from 1 and include the leading space: in " Date 99-99" the picture starts at
    // column 7, as the warnings in the table say.
    return Form().row(1, text);
}
// Rows 1 to 4 of 26 two-character X fields each: 104 input fields.
Form denseXFields() {
    std::string row;
    for (int i = 0; i < 26; ++i) row += " XX";
    return Form().row(1, row).row(2, row).row(3, row).row(4, row);
}

// Both sets are copied into the table of causes when that is initialized, so they have to stand
// before it in the file.
const GenerationParameters custDefaults = dialogParameters("CUST", "CUST-", "1", "CUST");
const GenerationParameters custupd = dialogParameters("CUST", "CM-", "1", "CUSTUPD.CBL");

// A new form generated with default names: its file, preface and program from the form name.
GenerationParameters defaultsOfForm(const std::string& form) {
    // The form name itself goes in unchanged as file and program name, so a space or a point
    // inside it reaches the checks. INPUT gets the preface INPUT-, which its row in the table
    // repeats as the preface of the fields.
    return dialogParameters(form, std::string(trimmed(form)) + "-", "1", form);
}

// The dialects a cause is one of.
enum class In {
    // Both expects a failure in either dialect. With one of the other two values, the remaining
    // dialect has to give no warning and compile.
    Both,
    Classic,
    Screen
};

// In the screen dialect, when it differs: the line shown, its problem, and whether it is a
// note, the program then compiling.
struct ScreenOutcome {
    // Compared as a whole with the text of a warning, so the wording, line and column all count.
    std::string warning;
    CompileProblem problem;
    // False is for a cause that cobc rejects in the screen dialect too, but under another warning,
    // as with the 39 digits.
    bool note = true;
};

// The rows of the table fill these members by position, so a new member belongs at the end with a
// default value, as the last two have.
struct Cause {
    const char* name;
    Form form;
    GenerationParameters params;
    std::string preface;            // of every field
    std::vector<std::string> names; // field names; default names beyond the list
    std::vector<bool> inputs;
    // Expected in both dialects, unless the screen outcome below replaces it for the screen
    // dialect.
    CompileProblem problem;
    std::string warning; // one of the lines shown
    std::optional<ScreenOutcome> screen = {};
    In in = In::Both;
};

// GoogleTest finds this by argument-dependent lookup, also for a Cause inside the parameter tuple,
// and prints the name of a failing row instead of the bytes of the struct.
void PrintTo(const Cause& c, std::ostream* os) {
    *os << c.name;
}

// The parameters come by value, so the shared constant passed in stays as it is. The change is a
// plain function pointer, which takes a lambda only if it captures nothing.
GenerationParameters with(GenerationParameters p, void (*change)(GenerationParameters&)) {
    change(p);
    return p;
}

// One digit more than the 38 a numeric item can have.
const std::string n39(39, '9');

// The warning of a row has to be among those given, not the only one: a form named FILE has two
// rows, one for the file name and one for the program name. Long pictures are cut to 12 characters
// and "..." in the texts. In the row with commas behind the point, one digit before it, 36 behind
// it and two commas counted as decimals make 39, one over the limit. The names become test names,
// so they have to be unique and free of spaces and hyphens.
const Cause causes[] = {
    {"MinusInsideAPicture",
     oneRow(" Date 99-99"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PictureSign,
     "Line 3 col 7: 99-99: a \"-\" can only be the last character",
     ScreenOutcome{"Line 3 col 7: 99-99 is shown as text X(05) (\"-\" only at the end)",
                   CompileProblem::PictureSign}},
    {"FloatingMinusBeforeDigits",
     oneRow(" Amt 9--.9"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PictureSign,
     "Line 3 col 6: 9--.9: a \"-\" can only be the last character",
     ScreenOutcome{"Line 3 col 6: 9--.9 is shown as text X(05) (\"-\" only at the end)",
                   CompileProblem::PictureSign}},
    {"TwoPoints",
     oneRow(" Ver 9.9.9"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PicturePoints,
     "Line 3 col 6: 9.9.9: more than one \".\"",
     ScreenOutcome{"Line 3 col 6: 9.9.9 is shown as text X(05) (one \".\" at most)",
                   CompileProblem::PicturePoints}},
    {"PointAfterZBehindThePoint",
     oneRow(" Amt Z.Z."),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PicturePoints,
     "Line 3 col 6: Z.Z.: more than one \".\"",
     ScreenOutcome{"Line 3 col 6: Z.Z. is shown as text X(04) (one \".\" at most)",
                   CompileProblem::PicturePoints}},
    {"ZAfterNine",
     oneRow(" Qty 9Z"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PictureZAfterNine,
     "Line 3 col 6: 9Z: a Z cannot follow a 9",
     ScreenOutcome{"Line 3 col 6: 9Z is shown as text X(02) (no Z after a 9)",
                   CompileProblem::PictureZAfterNine}},
    {"NineAfterZBehindThePoint",
     oneRow(" Amt ZZ.Z9"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PictureZAfterPoint,
     "Line 3 col 6: ZZ.Z9: a 9 cannot follow a Z behind the \".\"",
     ScreenOutcome{"Line 3 col 6: ZZ.Z9 is shown as text X(05) (no 9 after a Z behind \".\")",
                   CompileProblem::PictureZAfterPoint}},
    {"ThirtyNineDigits",
     oneRow(" Amt " + n39),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::PictureDigits,
     "Line 3 col 6: 999999999999...: more than 38 digits",
     // The screen shows it as text; the record item, which the dialects share, fails.
     ScreenOutcome{"Line 3 col 6: 999999999999...: its record item gets more than 38 digits",
                   CompileProblem::RecordDigits, false}},
    {"CommasLeaveNoIntegerDigit",
     oneRow(" Amt 9.,"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::RecordNoInteger,
     "Line 3 col 6: 9.,: commas leave its record item no integer digit"},
    {"CommasBehindThePointCountAsDecimals",
     oneRow(" Amt 9." + std::string(36, '9') + ",,"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::RecordDigits,
     "Line 3 col 6: 9.9999999999...: its record item gets more than 38 digits"},
    {"HundredInputFields",
     denseXFields(),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::TooManyInputFields,
     "Line 6 col 65: the 100th input field: the program takes 99 at most"},
    {"NoFieldAtAll",
     oneRow(" Amt -"),
     custDefaults,
     "CUST-",
     {},
     {},
     CompileProblem::NoInputField,
     "No input field: the program's record needs at least one"},
    {"NoInputField",
     example(),
     custDefaults,
     "CUST-",
     {},
     {false, false, false},
     CompileProblem::NoInputField,
     "No input field: the program's record needs at least one"},
    {"KeyFieldCountZero",
     example(),
     dialogParameters("CUST", "CUST-", "0", "CUST"),
     "CUST-",
     {},
     {},
     CompileProblem::KeyFieldCount,
     "Key field count \"0\": the key takes 1 to 3 of the input fields"},
    {"MoreKeyFieldsThanInputFields",
     example(),
     dialogParameters("CUST", "CUST-", "2", "CUST"),
     "CUST-",
     {},
     {true, false, false},
     CompileProblem::KeyFieldCount,
     "Key field count \"2\": the key can only be the one input field"},
    {"FormNamedInput",
     example(),
     defaultsOfForm("INPUT"),
     "INPUT-",
     {},
     {},
     CompileProblem::ReservedWord,
     "File name \"INPUT\": a reserved word of COBOL"},
    {"FormNamedData",
     example(),
     defaultsOfForm("DATA"),
     "DATA-",
     {},
     {},
     CompileProblem::ReservedWord,
     "File name \"DATA\": a reserved word of COBOL"},
    {"FormNamedFile",
     example(),
     defaultsOfForm("FILE"),
     "FILE-",
     {},
     {},
     CompileProblem::ReservedWord,
     "File name \"FILE\": a reserved word of COBOL"},
    {"FormNamedScreen",
     example(),
     defaultsOfForm("SCREEN"),
     "SCREEN-",
     {},
     {},
     CompileProblem::ReservedWord,
     "File name \"SCREEN\": a reserved word of COBOL"},
    {"FormNamedStatus",
     example(),
     defaultsOfForm("STATUS"),
     "STATUS-",
     {},
     {},
     CompileProblem::ReservedWord,
     "File name \"STATUS\": a reserved word of COBOL"},
    {"FormNamedFileAsItsProgram",
     example(),
     defaultsOfForm("FILE"),
     "FILE-",
     {},
     {},
     CompileProblem::ReservedWord,
     "Program name \"FILE\": a name the C code of the program declares"},
    {"FormNamedWithAPoint",
     example(),
     defaultsOfForm("CU.ST"),
     "CU.ST-",
     {},
     {},
     CompileProblem::NotAWord,
     "File name \"CU.ST\": not a COBOL word"},
    {"FormNamedWithDigitsOnly",
     example(),
     defaultsOfForm("99"),
     "99-",
     {},
     {},
     CompileProblem::NotAWord,
     "Program name \"99\": not a COBOL word"},
    {"FormNameEndingInAHyphen",
     example(),
     defaultsOfForm("A-"),
     "A--",
     {},
     {},
     CompileProblem::NotAWord,
     "File name \"A-\": not a COBOL word"},
    {"FormNameWithASpace",
     example(),
     defaultsOfForm("my frm"),
     "my-",
     {},
     {},
     CompileProblem::NotAWord,
     "File name \"my frm\": not a COBOL word"},
    {"EnteredFileNameWithASpace",
     example(),
     dialogParameters("CU ST", "CM-", "1", "CUSTUPD"),
     "CM-",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::NotAWord,
     "File name \"CU ST\": not a COBOL word"},
    {"EnteredProgramNameReserved",
     example(),
     dialogParameters("CUST", "CM-", "1", "PIC.CBL"),
     "CM-",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::ReservedWord,
     "Program name \"PIC\": a reserved word of COBOL"},
    {"FieldNameWithASpace",
     example(),
     custupd,
     "CM-",
     {"CUST NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::NotAWord,
     "Line 3 col 27: field name \"CUST NO\" holds a space"},
    {"FieldNameEndingInAHyphen",
     example(),
     custupd,
     "CM-",
     {"CUST-NO", "CUST-", "SALES"},
     {},
     CompileProblem::NotAWord,
     "Line 4 col 27: PR-CUST- is not a COBOL word"},
    {"FieldNameDuplicated",
     example(),
     custupd,
     "CM-",
     {"CUST-NO", "CUST-NO", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: PR-CUST-NO is also at line 3 col 27"},
    {"FieldNamedAsTheRecord",
     example(),
     custupd,
     "CM-",
     {"CUST-NO", "REC", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: CM-REC is also the record name"},
    {"FieldNamedAsTheKeyGroup",
     example(),
     custupd,
     "CM-",
     {"CUST-NO", "KEY", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: CM-KEY is also the key name"},
    {"FieldWithAReservedName",
     example(),
     dialogParameters("CUST", "HIGH-", "1", "CUSTUPD"),
     "HIGH-",
     {"CUST-NO", "VALUE", "SALES"},
     {},
     CompileProblem::ReservedWord,
     "Line 4 col 27: HIGH-VALUE is a reserved word"},
    {"FileNamedAsTheRecord",
     example(),
     dialogParameters("CM-REC", "CM-", "1", "CUSTUPD"),
     "CM-",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Record name \"CM-REC\": also the file name"},
    {"FieldNamedAsAnItemOfTheSkeleton",
     example(),
     dialogParameters("CUST", "WS-", "1", "CUSTUPD"),
     "WS-",
     {"CUST-NO", "CRT-KEY", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: WS-CRT-KEY is also a name of the skeleton",
     {},
     In::Classic},
    {"FieldNamedAsAnItemOfTheScreenSkeleton",
     example(),
     dialogParameters("CUST", "KEY-", "1", "CUSTUPD"),
     "KEY-",
     {"CUST-NO", "F10", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: KEY-F10 is also a name of the skeleton",
     {},
     In::Screen},
    {"FieldNamedAsARowOfTheClassicScreen",
     example(),
     dialogParameters("CUST", "PRINT-", "1", "CUSTUPD"),
     "PRINT-",
     {"CUST-NO", "02", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: PRINT-02 is also a name of the generated code",
     {},
     In::Classic},
    {"FieldNamedAsAControlOfTheScreenSection",
     example(),
     dialogParameters("CUST", "STATUS-", "1", "CUSTUPD"),
     "STATUS-",
     {"CUST-NO", "BAR", "SALES"},
     {},
     CompileProblem::ReservedWord,
     "Line 4 col 27: STATUS-BAR is a reserved word",
     {},
     In::Screen},
    {"FieldNamedAsTheScreen",
     example(),
     dialogParameters("CUST", "FORM-", "1", "CUSTUPD"),
     "FORM-",
     {"CUST-NO", "SCREEN", "SALES"},
     {},
     CompileProblem::DeclaredTwice,
     "Line 4 col 27: FORM-SCREEN is also a name of the generated code",
     {},
     In::Screen},
    {"NoPreface",
     example(),
     dialogParameters("CUST", "", "1", "CUSTUPD"),
     "",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::ReservedWord,
     "Key name \"KEY\": a reserved word of COBOL"},
    {"PrefaceChangedAtTheFirstField",
     example(),
     custupd,
     "XX-",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::RecordNameUndeclared,
     "Record name \"CM-REC\": the record is XX-REC"},
    // D named the fields with CUST-; E then answered CM-, which the fields' records keep out.
    {"PrefaceChangedAfterTheFieldsWereNamed",
     example(),
     dialogParameters("CUST", "CM-", "1", "CUSTUPD"),
     "CUST-",
     {"CUST-NO", "CUST-NAME", "SALES"},
     {},
     CompileProblem::RecordNameUndeclared,
     "Fields have preface CUST-: F9 at each field's name, or answer CUST- in E"},
    {"FdFlagOfAnOlderLibrary",
     example(),
     with(custDefaults, [](GenerationParameters& p) { p.fdInCopylib.assign("Y"); }),
     "CUST-",
     {},
     {},
     CompileProblem::NoFileDescription,
     "FD in copylib \"Y\" but no copylib: the file has no FD"},
};

using CauseInDialect = std::tuple<Cause, Dialect>;

class CompileCauses : public ::testing::TestWithParam<CauseInDialect> {
protected:
    // There is no skip for a missing cobc here: the warnings come from the checks alone and are
    // worth testing without it. The test body skips later, just before it looks at the compiler's
    // result.
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }
    // Each row has a directory of its own in each dialect, so no module or log of one case is read
    // by another.
    test_support::ScratchDir scratch_{"korvante-causes-"};
    fs::path dir_;
};

// Each cause in each dialect it is one of: its warning, and cobc rejects the program; or, a
// note in the screen dialect, and cobc takes the program. In a dialect it is not one of, the
// form gets no warning and compiles.
TEST_P(CompileCauses, WarnedAndRejectedByTheCompiler) {
    // The names refer to the tuple that GoogleTest holds, so the form and its lists are not
    // copied.
    const auto& [c, dialect] = GetParam();
    const bool screen = dialect == Dialect::Screen;
    // Without an outcome of its own the screen dialect has to give the row's warning and fail like
    // the classic one, hence the false for the note. ZAfterNine shows the difference: a rejected
    // picture in the classic dialect, a note and a program that compiles in the screen dialect.
    const ScreenOutcome expected =
        screen && c.screen ? *c.screen : ScreenOutcome{c.warning, c.problem, false};
    tests::StubSource source;
    source.names = c.names;
    source.inputs = c.inputs;
    source.preface = c.preface;
    const tests::CompiledForm out = tests::compileForm(dir_, c.form, c.params, source, dialect);
    // This holds for a program cobc rejects as well: failures are about writing the modules and
    // building the program, while the compiler's verdict is in compiled and log.
    ASSERT_EQ(out.failures, std::vector<std::string>{});
    // The first text lists every warning for the failure messages; the second leaves out the
    // classic entry's notes, so that it can be expected empty.
    std::string shown, warned;
    for (const CompileWarning& w : out.warnings) {
        shown += "\n  " + w.text;
        // The classic entry's notes of the example form's numbers are no cause.
        if (w.problem != CompileProblem::ClassicEntry) warned += "\n  " + w.text;
    }
    // True when the cause belongs to one dialect and this is the other. For a Classic cause in the
    // screen dialect the comparison is false != true, so the branch is taken; for a Screen cause
    // it is true != true, and the full check below runs.
    if (c.in != In::Both && (c.in == In::Screen) != screen) {
        EXPECT_EQ(warned, "");
        // The skip returns from the test, so it has to follow the check of the warnings. A failure
        // noted before it still counts.
        if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        EXPECT_TRUE(out.compiled) << out.log;
        return;
    }
    const auto found =
        std::find_if(out.warnings.begin(), out.warnings.end(),
                     [&](const CompileWarning& w) { return w.text == expected.warning; });
    // Fatal, because the lines below read through the iterator.
    ASSERT_NE(found, out.warnings.end()) << "warnings:" << shown;
    EXPECT_EQ(found->problem, expected.problem);
    EXPECT_EQ(found->rejected(), !expected.note);
    // A warning has to fit on a line of 80 columns, also with a long picture or name in it.
    EXPECT_LE(found->text.size(), 80u);
    // The other warnings have to agree with the verdict too. A note beside a warning that says
    // cobc will reject the program would contradict the program compiling.
    const bool rejected = std::any_of(out.warnings.begin(), out.warnings.end(),
                                      [](const CompileWarning& w) { return w.rejected(); });
    EXPECT_EQ(rejected, !expected.note) << "warnings:" << shown;
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    // The checks against the compiler: a note means that cobc takes the program, anything else
    // that it does not. A warning for something cobc accepts fails here just as a wrong note does.
    EXPECT_EQ(out.compiled, expected.note) << "warnings:" << shown << "\n" << out.log;
}

// Combine runs every row once in each dialect. The suffix keeps the two names apart, as in
// ZAfterNine_Screen, since GoogleTest wants each name only once.
INSTANTIATE_TEST_SUITE_P(Table, CompileCauses,
                         ::testing::Combine(::testing::ValuesIn(causes),
                                            ::testing::Values(Dialect::Classic, Dialect::Screen)),
                         [](const ::testing::TestParamInfo<CauseInDialect>& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == Dialect::Screen ? "_Screen"
                                                                             : "_Classic");
                         });

TEST(CompileChecks, FieldWarningsNameTheFormLineAndColumn) {
    const Form form = Form().row(2, " A 99-9").row(7, "     B 9Z");
    tests::StubSource source;
    // The lambda is called at once, so the directory is needed only while the form is generated
    // and checked. The warnings are returned by value and outlive it. Whether cobc is installed
    // does not matter, as its result is not read.
    const tests::CompiledForm out = [&] {
        const test_support::ScratchDir scratch("korvante-causes-");
        return tests::compileForm(scratch.path(), form, custDefaults, source);
    }();
    // Fatal, so that the indexing below stays within the list. The warnings are expected in the
    // order of the form's rows.
    ASSERT_EQ(out.warnings.size(), 2u);
    EXPECT_EQ(out.warnings[0].line, 4);
    EXPECT_EQ(out.warnings[0].column, 4);
    EXPECT_EQ(out.warnings[1].line, 9);
    EXPECT_EQ(out.warnings[1].column, 8);
}

TEST(CompileChecks, CobolWords) {
    // Digits may lead as long as a letter follows somewhere, hyphens may double inside the word,
    // and case does not matter. The last word has 26 + 5 = 31 characters, the longest taken.
    for (const char* word : {"A", "CUST-NO", "9ABC", "A--B", "lower", "X1", "00A", "9-A",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"})
        EXPECT_TRUE(isCobolWord(word)) << word;
    // No letter at all, a hyphen at either end, any other character, or 32 characters. In the last
    // literal the X is no hexadecimal digit, so the escape ends before it and the word is one byte
    // outside ASCII and an X.
    for (const char* word : {"", "99", "1-2", "A-", "-A", "A_B", "A.B", "A B", "A#", "A\"",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "\xc4X"})
        EXPECT_FALSE(isCobolWord(word)) << word;
}

// The same word can be reserved in one place and free in another, so a name has to be asked about
// with the place it is used in.
TEST(CompileChecks, ReservedWordsByPlace) {
    EXPECT_TRUE(isReservedWord("INPUT", NamePlace::File));
    // COBOL words are compared without regard to case, unlike the C names further down.
    EXPECT_TRUE(isReservedWord("input", NamePlace::Data));
    EXPECT_FALSE(isReservedWord("INPUT", NamePlace::Program)); // cobc takes it as PROGRAM-ID
    EXPECT_TRUE(isReservedWord("PIC", NamePlace::Program));
    // The program name is a C function's: the names of the C headers, in their case.
    EXPECT_TRUE(isReservedWord("FILE", NamePlace::Program));
    EXPECT_TRUE(isReservedWord("printf", NamePlace::Program));
    // C tells upper from lower case, so only the exact spelling collides: printf does and PRINTF
    // does not, FILE does and File does not.
    EXPECT_FALSE(isReservedWord("PRINTF", NamePlace::Program));
    EXPECT_FALSE(isReservedWord("File", NamePlace::Program));
    EXPECT_TRUE(isReservedWord("BELL", NamePlace::Data)); // reserved where ACCEPT takes a name
    EXPECT_FALSE(isReservedWord("BELL", NamePlace::File));
    EXPECT_FALSE(isReservedWord("DISK", NamePlace::File)); // context-sensitive, taken as a name
    EXPECT_FALSE(isReservedWord("CUST", NamePlace::Data));
    // A screen item of the screen dialect takes no record item named as a control.
    EXPECT_TRUE(isReservedWord("STATUS-BAR", NamePlace::Screen));
    // The other half of the pair: as a plain data item the name is free. This is why the cause
    // with STATUS-BAR in the table above is one of the screen dialect only.
    EXPECT_FALSE(isReservedWord("STATUS-BAR", NamePlace::Data));
}

TEST(CompileChecks, PictureProblemsByRule) {
    using P = CompileProblem;
    // Kept apart because the limit is tried from both sides: 38 digits pass, and one more gives
    // the problem.
    const std::string nines38(38, '9');
    // An empty second member means that the picture is fine. A Z after a 9 counts even across the
    // point, as in Z9.Z, while a 9 after a Z is a fault only behind the point: Z.9 passes and Z.Z9
    // does not. The sign at the end turns 39 digits into an edited picture, which the digit limit
    // leaves alone.
    const std::pair<std::string, std::optional<P>> cases[] = {
        {"9", {}},
        {"Z", {}},
        {"ZZZZ.ZZ-", {}},
        {"ZZZ,ZZ9.99-", {}},
        {"9-", {}}, // a sign at the end
        {"99-99", P::PictureSign},
        {"9--", P::PictureSign},
        {"9--.9", P::PictureSign},
        {"9.9.9", P::PicturePoints},
        {"9Z", P::PictureZAfterNine},
        {"Z9.Z", P::PictureZAfterNine},
        {"Z.Z9", P::PictureZAfterPoint},
        {"Z.Z", {}},
        {"Z.9", {}},
        {"9.,", {}}, // commas and a point may stand anywhere after the first character
        {"Z,.", {}},
        {nines38, {}}, // the limit of a numeric item
        {nines38 + "9", P::PictureDigits},
        {nines38 + "9-", {}}, // an edited picture has no such limit
        {std::string(45, 'Z'), {}},
    };
    for (const auto& [picture, problem] : cases)
        EXPECT_EQ(pictureProblem(picture), problem) << "[" << picture << "]";
}

// Every numeric picture of up to six characters that the scan can hand on, and long ones,
// compiled as items of one program, in working storage as the classic dialect writes them
// and as screen items as the screen dialect does: cobc rejects exactly those with a picture
// problem, in both places.
TEST(CompileChecks, PictureProblemsAgreeWithTheCompiler) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    std::vector<std::string> pictures;
    const std::string chars = "9Z-.,";
    // A picture starts with a 9 or a Z; the other three characters can only follow. Each round
    // below takes all pictures of one length and then extends each by the five characters, so the
    // lengths 1 to 6 give 2, 10, 50, 250, 1250 and 6250 pictures, 7812 in all.
    std::vector<std::string> level = {"9", "Z"};
    for (int length = 1; length <= 6; ++length) {
        pictures.insert(pictures.end(), level.begin(), level.end());
        std::vector<std::string> longer;
        for (const std::string& p : level)
            for (char c : chars) longer.push_back(p + c);
        // The longer pictures replace the level only after the loop over it has ended, since
        // changing it inside would invalidate the reference being read.
        level = std::move(longer);
    }
    const std::string n38(38, '9');
    // Ten more around the digit limit, which six characters cannot reach: digits only, with a
    // sign, point or comma behind them, with the digits after the point, and made of Z.
    for (const std::string& p :
         {n38, n38 + "9", n38 + "9-", n38 + "9.", n38 + "9,", "9." + n38, std::string(39, 'Z'),
          std::string(38, 'Z') + "9", n38 + ".9", "9" + std::string(40, ',')})
        pictures.push_back(p);
    const test_support::ScratchDir dirScratch("korvante-pictures-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    // Line numbers of the first item of each place.
    const int firstStored = 7;
    const int firstOnScreen = firstStored + static_cast<int>(pictures.size()) + 2;
    {
        // The stream lives in this block only, so the file is flushed and closed before cobc reads
        // it.
        std::ofstream out(dir / "pictures.cob");
        out << " IDENTIFICATION DIVISION.\n PROGRAM-ID. PICTURES.\n DATA DIVISION.\n"
               " WORKING-STORAGE SECTION.\n 01  AMOUNT PIC S9(18)V9(9).\n 01  PRINT-01.\n";
        for (std::size_t i = 0; i < pictures.size(); ++i)
            out << "     05  PR-" << i << " PIC " << pictures[i] << ".\n";
        out << " SCREEN SECTION.\n 01  FORM-SCREEN.\n";
        // Every screen item uses the same numeric AMOUNT, so the picture is the only thing that
        // differs from one line to the next.
        for (const std::string& p : pictures)
            out << "     05  LINE 1 COL 1 USING AMOUNT PIC " << p << ".\n";
        out << " PROCEDURE DIVISION.\n     STOP RUN.\n";
    }
    // The error limit is set far above the number of items, because cobc would otherwise stop
    // early and the pictures after that point would look accepted. A syntax check is enough, and
    // the free format leaves room for the long pictures.
    const std::string command = "cd '" + dir.string() +
                                "' && cobc -free -fsyntax-only -fmax-errors=1000000 "
                                "pictures.cob >cobc.log 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    // Indexes into the list of pictures. As sets they count a picture once, however many errors
    // cobc reports on its line.
    std::set<std::size_t> stored, onScreen;
    std::ifstream log(dir / "cobc.log");
    for (std::string line; std::getline(log, line);) {
        const std::string prefix = "pictures.cob:";
        // Warnings, notes and lines that do not start with the file name say nothing about a
        // rejection.
        if (line.rfind(prefix, 0) != 0 || line.find(": error:") == std::string::npos) continue;
        const int number = std::atoi(line.c_str() + prefix.size());
        // An error before the first item is a fault of the frame program. Subtracting would also
        // go below zero there and turn into a huge index.
        ASSERT_GE(number, firstStored) << line;
        if (number >= firstOnScreen)
            onScreen.insert(static_cast<std::size_t>(number - firstOnScreen));
        else
            stored.insert(static_cast<std::size_t>(number - firstStored));
    }
    // Every disagreement is counted but only the first ten are printed, so a broken rule does not
    // flood the output with thousands of lines.
    int disagreements = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const bool problem = pictureProblem(pictures[i]).has_value();
        // Both places are held against the same answer, because one rule has to serve both
        // dialects. The address of the set tells which place the message is about.
        for (const auto* rejected : {&stored, &onScreen})
            if (problem != rejected->contains(i) && ++disagreements <= 10)
                ADD_FAILURE() << pictures[i] << (rejected == &stored ? " stored" : " on screen")
                              << (problem ? ": warned, yet cobc takes it"
                                          : ": cobc rejects it, no warning");
    }
    EXPECT_EQ(disagreements, 0);
}

// The words of a sample skeleton, as the program builder reads it.
std::vector<std::string> namesOfSkeleton(const fs::path& path) {
    LineReader reader;
    // 00 is the COBOL file status for success. The check is not fatal, so a skeleton that does not
    // open also fails at the names missing from it.
    EXPECT_EQ(reader.open(path.string(), 80).text(), "00");
    std::vector<std::string> lines;
    for (std::string record; reader.next(record);) lines.push_back(record);
    return skeletonNames(lines);
}

TEST(CompileChecks, SkeletonNamesAreItsOwnWords) {
    struct Case {
        fs::path skeleton;
        std::vector<const char*> names;
    };
    // Paragraph names count as well as data names. The two lists differ where the table of causes
    // needs it: WS-CRT-KEY is a word of the classic skeleton and KEY-F10 of the screen one, and
    // each makes a duplicate in its own dialect only.
    const Case cases[] = {
        {test_support::skeletonPath(),
         {"BACK-TAB", "COMPARE-VALUE-X", "WS-CRT-KEY", "WS-FUNCTION", "ZERO-FILL",
          "P-9100-READ-KEY", "S-6000-GENERATED"}},
        {test_support::screenSkeletonPath(),
         {"CRT-KEY", "KEY-F7", "KEY-F10", "KEY-BACK", "WS-FUNCTION", "WS-HELP-LINE",
          "P-1000-ONE-RECORD", "S-6000-GENERATED"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = namesOfSkeleton(c.skeleton);
        // The binary search needs the names in ascending order, so this also relies on
        // skeletonNames returning them sorted. It compares whole words: KEY-F1 would not be found
        // through KEY-F10.
        const auto has = [&](const char* w) {
            return std::binary_search(names.begin(), names.end(), std::string(w));
        };
        for (const char* w : c.names) EXPECT_TRUE(has(w)) << c.skeleton << ": " << w;
        // Reserved words, pictures, literals, comments and directives are not names.
        for (const char* w : {"FUNCTION", "PIC", "X", "S9", "ENTER", "NEXT", "FORMIN3", "FORMIN3S",
                              "GNUCOBOL", "PROGRAM-ID", "FORMOUT5"})
            EXPECT_FALSE(has(w)) << c.skeleton << ": " << w;
    }
}

} // namespace
} // namespace korvante
