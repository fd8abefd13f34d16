/*
 * Checks that a FormFile survives the trip through its text form: writeFormFile makes the text,
 * parseFormFile reads it strictly, and formFileProblem names what the text could not carry. Fixed
 * examples and seeded random forms are written, read back and compared whole. Other tests change a
 * sound text or the example form and compare the exact message, down to the line number. Helpers
 * edit the text by lines as a person would, to see that field records stay with their fields.
 * Version 1 texts, which name fields by ordinals, are read too, while the writer gives version 2.
 */
#include "library/form_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/example_form.h"
#include "support/files.h"

namespace korvante {
namespace {

using namespace std::string_literals;

// The example form after the parameters dialog with Enter at every question and its three
// fields named, as docs/form-file.md shows it.
FormFile exampleForm() {
    FormFile f;
    f.form.name.assign("CUST");
    for (int i = 0; i < 3; ++i) f.form.line(3 + i).assign(test_support::exampleRows[i]);
    f.fileParams =
        FileParamRecord{Fixed<8>("CUST"), Fixed<1>("K"), Fixed<1>("1"), Fixed<18>("CUST-REC")};
    f.programParams = ProgramParamRecord{Fixed<17>("CUST"), Fixed<8>("CUST-"), Fixed<3>()};
    // The blank module name is deliberate input: a record is given whole, so its key is still
    // written, with nothing after the colon.
    f.copylibParams = CopylibParamRecord{Fixed<8>(), Fixed<19>("CUST-KEY"), Fixed<1>("N")};
    const char* names[] = {"CUST-NO", "CUST-NAME", "SALES"};
    // The key is the pair of line ordinal and field ordinal. Each example row has one field, so
    // the second number stays 1.
    for (int i = 0; i < 3; ++i)
        f.fields[{i + 1, 1}] =
            FieldSourceRecord{Fixed<9>("CUST-"), Fixed<18>(names[i]), Fixed<1>("Y")};
    return f;
}

// The text between "```kform" and the next fence in docs/form-file.md.
std::string documentedExample() {
    const std::string doc =
        test_support::readFile(std::string(KORVANTE_SOURCE_DIR) + "/docs/form-file.md");
    const std::string fence = "```kform\n";
    const auto start = doc.find(fence);
    // An empty result cannot equal what the writer gives, so a document without the fence fails
    // the comparison instead of passing unnoticed.
    if (start == std::string::npos) return "";
    const auto body = start + fence.size();
    // The length is the distance from body to the closing fence. Without a closing fence find
    // gives npos, the length becomes huge, and substr stops at the end of the document.
    return doc.substr(body, doc.find("```", body) - body);
}

// Parses text that is expected to be sound. It uses EXPECT because the ASSERT macros need a
// function returning void; on failure it records the reader's message and hands back an empty
// FormFile, so the caller goes on and its own comparisons may fail as well.
FormFile parsedOrFail(std::string_view text) {
    FormFileReading r = parseFormFile(text, "t.kform");
    EXPECT_TRUE(r.ok()) << r.failure.text();
    return r.ok() ? *r.file : FormFile{};
}

// Ties the document, the writer and the reader together. A change to the written format fails here
// until the example in docs/form-file.md is changed to match.
TEST(FormFile, DocumentedExampleIsWhatTheWriterWrites) {
    const std::string text = writeFormFile(exampleForm());
    EXPECT_EQ(documentedExample(), text);
    EXPECT_EQ(parsedOrFail(text), exampleForm());
}

// ---- Exactness --------------------------------------------------------------------------

TEST(FormFile, KeepsWhatLooksAlikeApart) {
    // The values here differ only in ways a careless writer or reader would level out: NUL against
    // space, leading spaces, byte 255 against a space, and text on rows an editor does not show.
    FormFile f;
    // The length 3 is needed: built from the bare literal, the string would end at the leading NUL
    // and be empty.
    f.form.name.assign(std::string("\0AB", 3)); // a NUL is not a space
    f.form.line(1).assign("  lead");            // leading spaces on a line editors never show
    f.form.line(2).assign(std::string("x\0\0", 3) + "\xFF");
    f.form.line(23).assign("pushed below line 22");
    f.fileParams =
        FileParamRecord{Fixed<8>(" LEADING"), Fixed<1>(" "), Fixed<1>(" "), Fixed<18>("A B  C")};
    f.form.line(3).assign(" XX");
    f.fields[{1, 1}] = FieldSourceRecord{Fixed<9>(), Fixed<18>("  X"), Fixed<1>(" ")};
    const std::string text = writeFormFile(f);
    // Bytes are written as code page 437 glyphs in UTF-8. NUL has no printable glyph there, so
    // U+2400 stands for it and stays distinct from a space.
    EXPECT_NE(text.find("form: \u2400AB\n"), std::string::npos) << text;
    // Byte 255 becomes the no-break space U+00A0. It ends the row here, so a reader that trimmed
    // it like an ordinary space would lose a byte.
    EXPECT_NE(text.find("\n|  lead\n|x\u2400\u2400\u00A0\n"), std::string::npos) << text;
    // Two spaces follow the colon: the first is the separator, the second belongs to the value "
    // LEADING". The reader may drop one only.
    EXPECT_NE(text.find("data-file.name:  LEADING\n"), std::string::npos) << text;
    // A value of one space is the same as a blank one, so nothing is written after the colon, not
    // even the separator.
    EXPECT_NE(text.find("data-file.key-group:\n"), std::string::npos) << text;
    // The field of the row " XX" starts in form column 2, hence "@2"; the bar is not counted. The
    // name "  X" shows three spaces after its colon, one separator and two of its own.
    EXPECT_NE(text.find("\n| XX\n@2 preface:\n@2 name:   X\n@2 input:\n"), std::string::npos)
        << text;
    EXPECT_EQ(parsedOrFail(text), f);
}

// Writes all 256 byte values in rows and reads them back, which fails if two bytes share a glyph
// or a glyph is read as another byte.
TEST(FormFile, EveryByteHasOneGlyph) {
    FormFile f;
    // Report mode is needed because 128 characters are put on a row and screen mode holds 80.
    f.mode = ScreenMode::Report;
    for (int b = 0; b < 256; ++b) f.form.line(3 + b / 128).data[b % 128] = static_cast<char>(b);
    const std::string text = writeFormFile(f);
    EXPECT_EQ(parsedOrFail(text), f);
    // The file holds no byte below 32 but its line ends.
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
}

// Absent records must stay absent. Reading them back as blank records would be a different form,
// since a stored blank record is written with its keys.
TEST(FormFile, NothingStoredGivesNoRecordsBack) {
    FormFile f;
    f.form.name.assign("EMPTY");
    const std::string text = writeFormFile(f);
    std::string blankRows;
    // The writer gives all 23 rows even when they are blank, each as a lone bar, so a row's place
    // in the block is its form line number.
    for (int i = 0; i < 23; ++i) blankRows += "|\n";
    EXPECT_EQ(text, "korvante form 2\nform: EMPTY\nmode: screen\n\n" + blankRows);
    const FormFile back = parsedOrFail(text);
    EXPECT_FALSE(back.fileParams || back.programParams || back.copylibParams);
    EXPECT_TRUE(back.fields.empty());
    EXPECT_EQ(back, f);
}

// Seeded random forms: every byte in rows and values, any mix of stored records.
class RandomForms {
public:
    // The seed alone decides the sequence of choices, so a failing seed can be run again with the
    // same standard library. Adding, removing or reordering a draw changes the forms that follow
    // for every seed.
    explicit RandomForms(unsigned seed) : random_(seed) {}

    // Builds the rows first and the records afterwards, because records and attributes may only
    // name fields that the finished rows have. The values are kept within what formFileProblem
    // accepts; the round trip test asserts this before it writes.
    FormFile next() {
        FormFile f;
        f.mode = chance(2) ? ScreenMode::Screen : ScreenMode::Report;
        fill(f.form.name.data, 6);
        // Text beyond the mode's width is refused by formFileProblem, so the rows are filled only
        // up to 80 or 132 columns.
        const std::size_t width = f.mode == ScreenMode::Screen ? 80 : 132;
        for (auto& row : f.form.lines) {
            if (chance(3)) fill(row.data, upTo(width));
            // Fields among the bytes, so that records have fields to stand with.
            for (std::size_t n = chance(2) ? upTo(3) : 0; n > 0; --n) {
                // The start leaves room for the longest pattern: in screen mode it is at most 72,
                // and the seven characters of " 99.9- " then end at index 78.
                const std::size_t at = upTo(width - 8);
                // The spaces around each pattern keep the random bytes beside it from running into
                // the field.
                const char* field = chance(2) ? " XXXX " : " 99.9- ";
                for (std::size_t i = 0; field[i] != 0 && at + i < width; ++i)
                    row.data[at + i] = field[i];
            }
        }
        if (chance(2)) {
            FileParamRecord r;
            fill(r.dataFileName.data, 8);
            fill(r.keyGroupFlag.data, 1);
            // Unlike the flags, this value may not be any byte: formFileProblem wants one digit or
            // a blank. One time in five it is blank, otherwise a digit from 0 to 9.
            r.keyFieldCount.assign(chance(5) ? " "
                                             : std::string(1, static_cast<char>('0' + upTo(9))));
            fill(r.recordName.data, 18);
            f.fileParams = r;
        }
        if (chance(2)) {
            ProgramParamRecord r;
            fill(r.sourceProgramName.data, 17);
            fill(r.preface.data, 8);
            f.programParams = r;
        }
        if (chance(2)) {
            CopylibParamRecord r;
            fill(r.copylibName.data, 8);
            fill(r.keyName.data, 19);
            fill(r.fdInCopylib.data, 1); // Y, N or any other byte: kept as it is
            f.copylibParams = r;
        }
        // Records for some of the fields the rows have, at their ordinals.
        for (const FieldPlace& p : fieldPlaces(f.form.lines, static_cast<int>(width))) {
            // About a third of the fields get no record, so that fields with and without one are
            // mixed. Ordinals above 99 are passed over because a form file does not hold them.
            if (chance(3) || p.ordinals.line > 99 || p.ordinals.field > 99) continue;
            FieldSourceRecord r;
            fill(r.preface.data, 9);
            fill(r.fieldName.data, 18);
            if (chance(2))
                r.screenInput.assign(chance(2) ? "Y" : "N");
            else
                fill(r.screenInput.data, 1);
            f.fields[p.ordinals] = r;
        }
        // Attributes for some fields, with a record or without one.
        for (const FieldPlace& p : fieldPlaces(f.form.lines, static_cast<int>(width)))
            if (!chance(3) && p.ordinals.line <= 99 && p.ordinals.field <= 99)
                f.attributes[p.ordinals] = attributes();
        return f;
    }

private:
    // Any attributes the text form holds: texts of any byte but the control characters,
    // leading spaces included (a line's trailing spaces are not kept, so none ends in one).
    FieldAttributes attributes() {
        FieldAttributes a;
        // Drawn again until something is set: an entry with empty attributes is a problem for
        // formFileProblem, as there would be no line to write for it.
        do {
            if (chance(2)) a.foreground = static_cast<int>(upTo(kMaxColourNumber));
            if (chance(3)) a.background = static_cast<int>(upTo(7));
            // The flags are set through pointers so that one draw per flag serves all nine. Each
            // is true one time in four.
            for (bool* flag : {&a.highlight, &a.lowlight, &a.reverse, &a.blink, &a.underline,
                               &a.required, &a.full, &a.uppercase, &a.secure})
                *flag = chance(4);
            if (chance(3)) a.minimum = number();
            if (chance(3)) a.maximum = number();
            for (std::size_t n = chance(3) ? upTo(4) : 0; n > 0; --n) {
                // Values are written as a list with commas between them, so a comma inside one
                // would split it. The reader also drops spaces around each value, so leading ones
                // are removed here.
                std::string value = text(8, ',');
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                // The reader refuses an empty value and a value listed twice, so neither is added.
                // The list may therefore end up shorter than the number drawn.
                if (!value.empty() &&
                    std::find(a.values.begin(), a.values.end(), value) == a.values.end())
                    a.values.push_back(value);
            }
            if (chance(3)) a.message = text(kMaxAttributeText);
            if (chance(3)) a.help = text(kMaxAttributeText);
            if (chance(3)) a.defaultValue = text(kMaxAttributeText);
        } while (a.empty());
        return a;
    }
    // Gives the shape that min and max accept: an optional minus, digits, and perhaps a point with
    // more digits, such as "-120.75". No exponent or plus sign is made.
    std::string number() {
        std::string n = chance(2) ? "-" : "";
        n += std::to_string(upTo(99999));
        if (chance(2)) n += "." + std::to_string(upTo(999));
        return n;
    }
    // 1 to most bytes from space to 255 but DEL and without, not ending in a space.
    std::string text(std::size_t most, char without = 0) {
        std::string t;
        // The length is drawn from 1 to most, as upTo includes both of its ends. Removing trailing
        // spaces afterwards can shorten the text.
        for (std::size_t n = 1 + upTo(most - 1); n > 0; --n) {
            // The range is 32 to 255, which leaves out the control characters below 32. DEL and
            // the unwanted character are turned into 'x' rather than drawn again, so the length is
            // kept.
            char c = static_cast<char>(32 + upTo(223));
            if (c == 0x7F || c == without) c = 'x';
            t += c;
        }
        while (!t.empty() && t.back() == ' ') t.pop_back();
        // A text drawn as nothing but spaces is empty by now, and an attribute line without a
        // value is refused, so a single letter takes its place.
        return t.empty() ? "t" : t;
    }

    // True one time in oneIn: chance(2) is even odds, chance(4) a quarter. oneIn must be at least
    // 1, or the range from 1 to oneIn would be empty.
    bool chance(unsigned oneIn) {
        return std::uniform_int_distribution<unsigned>(1, oneIn)(random_) == 1;
    }
    // Both ends are included: upTo(3) gives 0, 1, 2 or 3. Callers that index must pass the last
    // valid index, not the size.
    std::size_t upTo(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random_);
    }
    // The first `used` characters of a value: spaces half of the time, else any byte.
    void fill(char* data, std::size_t used) {
        // Characters from used onwards are left as they were. Many spaces among the bytes give
        // leading, inner and trailing blanks, which are the places where trimming could go wrong.
        for (std::size_t i = 0; i < used; ++i)
            data[i] = chance(2) ? ' ' : static_cast<char>(upTo(255));
    }

    // Drawing changes the generator's state, so successive calls of next() on one object give
    // different forms.
    std::mt19937 random_;
};

TEST(FormFile, RandomFormsRoundTripExactly) {
    std::size_t records = 0;
    std::size_t attributed = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // Adds the seed to each failure message within this pass, which is what is needed to build
        // the same form again.
        SCOPED_TRACE("seed " + std::to_string(seed));
        const FormFile f = RandomForms(seed).next();
        // Checked before writing, so that a generator which makes something the format does not
        // hold fails here and is not mistaken for a fault of the writer or the reader.
        ASSERT_EQ(formFileProblem(f), std::nullopt);
        const std::string text = writeFormFile(f);
        const FormFileReading back = parseFormFile(text, "r.kform");
        ASSERT_TRUE(back.ok()) << back.failure.text() << "\n" << text;
        EXPECT_EQ(*back.file, f) << text;
        // Writing what was read must give the same text byte for byte. This also catches
        // differences that the comparison of the two forms does not look at.
        EXPECT_EQ(writeFormFile(*back.file), text);
        records += f.fields.size();
        attributed += f.attributes.size();
    }
    // The forms hold field records and attributes to carry (a generator that stopped planting
    // fields would leave only the rows to compare).
    EXPECT_GT(records, 400u);
    EXPECT_GT(attributed, 400u);
}

// ---- What the reader lets a person write --------------------------------------------------

TEST(FormFile, ReaderTakesWhatAnEditorMakes) {
    // The cases spell one and the same form in different ways. Each must read as the example and,
    // written again, give the canonical text, including the last case, which starts from version
    // 1.
    const FormFile example = exampleForm();
    const std::string canonical = writeFormFile(example);
    struct Case {
        const char* what;
        std::string text;
    };
    std::string crlf;
    // The s suffix makes "\r\n" a std::string, so both branches of the conditional have the same
    // type.
    for (char c : canonical) crlf += c == '\n' ? "\r\n"s : std::string(1, c);
    std::string trailingSpaces;
    // Spaces are added to each line, so the header, the blank lines, the keys and the rows are all
    // tried with trailing spaces at once.
    for (char c : canonical) trailingSpaces += c == '\n' ? "   \n"s : std::string(1, c);
    const Case cases[] = {
        {"CR LF line ends", crlf},
        {"a byte order mark", "\xEF\xBB\xBF" + canonical},
        {"no line end after the last line", canonical.substr(0, canonical.size() - 1)},
        {"trailing spaces", trailingSpaces},
        {"keys in another order, comments, no blank lines, no space after a colon, rows left "
         "out at the end",
         "korvante form 1\n"
         "# the customer screen\n"
         "field.03.01.input: Y\nfield.03.01.name:SALES\nfield.03.01.preface: CUST-\n"
         "mode: screen\n"
         "|\n|\n|" +
             test_support::exampleRows[0] + "\n|" + test_support::exampleRows[1] + "\n|" +
             test_support::exampleRows[2] +
             "\n"
             "copylib.fd-included: N\ncopylib.key-name: CUST-KEY\ncopylib.module:\n"
             "program.preface: CUST-\nprogram.source: CUST\n"
             "data-file.record: CUST-REC\ndata-file.key-fields: 1\n"
             "data-file.key-group: K\ndata-file.name: CUST\n"
             "field.01.01.preface: CUST-\nfield.01.01.name: CUST-NO\nfield.01.01.input: Y\n"
             "field.02.01.name: CUST-NAME\nfield.02.01.input: Y\nfield.02.01.preface: CUST-\n"
             "form: CUST\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FormFile back = parsedOrFail(c.text);
        EXPECT_EQ(back, example);
        EXPECT_EQ(writeFormFile(back), canonical);
    }
}

// ---- The strict reader's faults ----------------------------------------------------------

// A small sound file; each case changes it.
const std::string sound = "korvante form 1\n"            // 1
                          "form: CUST\n"                 // 2
                          "mode: screen\n"               // 3
                          "\n"                           // 4
                          "|\n"                          // 5
                          "| Name   XXXX\n"              // 6
                          "\n"                           // 7
                          "data-file.name: CUST\n"       // 8
                          "data-file.key-group: K\n"     // 9
                          "data-file.key-fields: 1\n"    // 10
                          "data-file.record: CUST-REC\n" // 11
                          "\n"                           // 12
                          "field.01.01.preface: CUST-\n" // 13
                          "field.01.01.name: C01-01\n"   // 14
                          "field.01.01.input: Y\n";      // 15

// The sound file with line n replaced by `by` (which may hold several lines, or none).
std::string withLine(int n, const std::string& by) {
    std::string out;
    std::size_t pos = 0;
    for (int line = 1; pos < sound.size(); ++line) {
        // Relies on sound ending with a line end. Without one, find would give npos, adding 1
        // would make it 0, and the loop would start over from the beginning.
        const auto end = sound.find('\n', pos) + 1;
        out += line == n ? by : sound.substr(pos, end - pos);
        pos = end;
    }
    return out;
}

std::string rows(int count, const std::string& row = "|") {
    std::string out;
    for (int i = 0; i < count; ++i) out += row + "\n";
    return out;
}

TEST(FormFile, StrictReaderNamesTheFileTheLineAndTheFault) {
    // The unchanged text must be accepted first; otherwise the errors below could come from sound
    // itself and not from the change.
    ASSERT_TRUE(parseFormFile(sound, "cust.kform").ok());
    struct Case {
        std::string text;
        std::string error;
    };
    // A character fault counts columns in the file, bar included: in "| Name \xC3" the bad byte is
    // column 8. Row widths leave the bar out: a space and 80 letters are 81 columns. Where the
    // mode line comes after the rows, the width fault is still named at the row. Faults of the
    // whole file point at a line that exists: the last one for a missing form name, the first key
    // of a record for a missing part.
    const Case cases[] = {
        // The first line.
        {"", "cust.kform:1: not a form file: its first line is \"korvante form 2\""},
        {" Customer No   999999\n",
         "cust.kform:1: not a form file: its first line is \"korvante form 2\""},
        {withLine(1, "korvante form 3\n"),
         "cust.kform:1: form file version \"3\"; this program reads versions 1 and 2"},
        {withLine(1, "korvante form 2\n"),
         "cust.kform:13: unknown key \"field.01.01.preface\" (version 2 names a field by its "
         "column, on a line below its row: \"@27 name: CUST-NO\")"},
        {"Name\tXXXX\xFF\n",
         "cust.kform:1: not a form file: its first line is \"korvante form 2\""},
        {"korvante form \xFF\n",
         "cust.kform:1: not a form file: its first line is \"korvante form 2\""},
        // Characters.
        {withLine(6, "| Name \xC3\n"), "cust.kform:6: column 8: not valid UTF-8"},
        {withLine(6, "| Name \xC0\xA0\n"), "cust.kform:6: column 8: not valid UTF-8"},
        {withLine(6, "| Name \xED\xA0\x80\n"), "cust.kform:6: column 8: not valid UTF-8"},
        {withLine(6, "| Name \xE2\x82\xAC 99\n"),
         "cust.kform:6: column 8: \"\xE2\x82\xAC\" (U+20AC) has no code page 437 code"},
        {withLine(6, "| Name\tXXXX\n"),
         "cust.kform:6: column 7: a tab (a form file holds spaces, not tabs)"},
        {withLine(6, "| Name \x1B XXXX\n"),
         "cust.kform:6: column 8: the control character U+001B (a byte is written as its "
         "code page 437 glyph)"},
        {withLine(6, "| Name\rXXXX\n"),
         "cust.kform:6: column 7: the control character U+000D (a byte is written as its "
         "code page 437 glyph)"},
        {withLine(2, "form: \xC2\x80X\n"),
         "cust.kform:2: column 7: \"\xC2\x80\" (U+0080) has no code page 437 code"},
        // Rows.
        {withLine(6, "| " + std::string(80, 'X') + "\n"),
         "cust.kform:6: form line 2 is 81 columns wide; screen mode holds 80 (\"mode: "
         "report\" holds 132)"},
        {"korvante form 1\nform: CUST\n|\n| " + std::string(80, 'X') + "\nmode: screen\n",
         "cust.kform:4: form line 2 is 81 columns wide; screen mode holds 80 (\"mode: "
         "report\" holds 132)"},
        {withLine(6, "|" + std::string(133, 'X') + "\n"),
         "cust.kform:6: form line 2 is 133 columns wide; a form line holds 132"},
        {withLine(6, rows(23)), "cust.kform:28: a 24th row (a form has 23)"},
        {withLine(7, "# a comment\n|\n"),
         "cust.kform:8: a row apart from the rows above (the rows are one block of lines "
         "starting with \"|\")"},
        // Keys.
        {withLine(4, "colour: red\n"), "cust.kform:4: unknown key \"colour\""},
        {withLine(4, "Form: CUST\n"), "cust.kform:4: unknown key \"Form\""},
        {withLine(4, " form: CUST\n"), "cust.kform:4: unknown key \" form\""},
        {withLine(4, "form\n"),
         "cust.kform:4: expected \"key: value\", a row starting with \"|\", a comment starting "
         "with \"#\" or a blank line"},
        {withLine(7, "form: CUST\n"), "cust.kform:7: \"form\" is given twice (first on line 2)"},
        {withLine(12, "data-file.name: CUST\n"),
         "cust.kform:12: \"data-file.name\" is given twice (first on line 8)"},
        {withLine(14, "field.1.1.name: C01-01\n"),
         "cust.kform:14: unknown key \"field.1.1.name\" (a field's keys are "
         "field.LL.FF.preface, .name and .input)"},
        {withLine(14, "field.01.01.colour: red\n"),
         "cust.kform:14: unknown key \"field.01.01.colour\" (a field's keys are "
         "field.LL.FF.preface, .name and .input)"},
        {withLine(14, "field.00.01.name: C01-01\n"),
         "cust.kform:14: \"field.00.01.name\": the ordinals run from 01 to 99"},
        // Values.
        {withLine(2, "form: CUSTOMER\n"),
         "cust.kform:2: \"form\" is 8 characters long; it holds 6"},
        {withLine(3, "mode: wide\n"),
         "cust.kform:3: \"mode\" must be screen or report, not \"wide\""},
        {withLine(3, "mode:\n"), "cust.kform:3: \"mode\" must be screen or report, not \"\""},
        {withLine(9, "data-file.key-group: KK\n"),
         "cust.kform:9: \"data-file.key-group\" is 2 characters long; it holds 1"},
        {withLine(10, "data-file.key-fields: x\n"),
         "cust.kform:10: \"data-file.key-fields\" must be one digit or empty, not \"x\""},
        {withLine(11, "data-file.record: " + std::string(19, 'R') + "\n"),
         "cust.kform:11: \"data-file.record\" is 19 characters long; it holds 18"},
        {withLine(15, "field.01.01.input: yes\n"),
         "cust.kform:15: \"field.01.01.input\" is 3 characters long; it holds 1"},
        {withLine(13, "field.01.01.preface: TEN-CHARS-\n"),
         "cust.kform:13: \"field.01.01.preface\" is 10 characters long; it holds 9"},
        // What only the whole file shows.
        {withLine(2, ""), "cust.kform:14: no \"form\" line (a form file names its form)"},
        {withLine(10, ""),
         "cust.kform:8: \"data-file.key-fields\" is missing (the data file record is given "
         "whole or not at all)"},
        {withLine(4, "program.source: CUST\n"),
         "cust.kform:4: \"program.preface\" is missing (the program record is given whole or "
         "not at all)"},
        {withLine(13, ""),
         "cust.kform:13: \"field.01.01.preface\" is missing (a field is given whole: preface, "
         "name and input)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormFileReading r = parseFormFile(c.text, "cust.kform");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure.text(), c.error);
    }
}

// ---- What a form file cannot hold ----------------------------------------------------------

TEST(FormFile, ProblemsAFormFileCannotHold) {
    // The change is a plain function pointer, which the lambdas convert to because they capture
    // nothing. A problem of nullopt means that the changed form can be written.
    struct Case {
        const char* what;
        void (*change)(FormFile&);
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"the example", [](FormFile&) {}, std::nullopt},
        {"text at column 81 in screen mode", [](FormFile& f) { f.form.line(23).data[80] = 'X'; },
         "form line 23 has text beyond column 80, which screen mode does not hold"},
        {"text at column 132 in report mode",
         [](FormFile& f) {
             f.mode = ScreenMode::Report;
             // Index 131 is column 132, the last one that report mode holds, so the text just
             // fits.
             f.form.line(1).data[131] = 'X';
         },
         std::nullopt},
        {"a key field count that is no digit",
         [](FormFile& f) { f.fileParams->keyFieldCount.assign("A"); },
         "\"data-file.key-fields\" must be one digit or empty, not \"A\""},
        {"flags neither Y nor N, kept as they are",
         [](FormFile& f) {
             // The flags are carried as single characters and not checked against Y and N, so a
             // blank here and a lower-case "y" below are no problem.
             f.copylibParams->fdInCopylib.assign(" ");
             f.fields[{2, 1}].screenInput.assign("y");
         },
         std::nullopt},
        {"a record no field of the rows has",
         [](FormFile& f) {
             // The example's fields have the line ordinals 1 to 3. A record at 4 has no row to be
             // written under and would be lost.
             f.fields[{4, 1}] = FieldSourceRecord{Fixed<9>(), Fixed<18>(), Fixed<1>("Y")};
         },
         "a field record with the ordinals 4 and 1, which no field of the rows has"},
        {"a field ordinal 0",
         [](FormFile& f) {
             // The range of the ordinals is reported ahead of the missing field: no field has
             // ordinal 0 either, yet the message speaks of 1 to 99.
             f.fields[{1, 0}] = FieldSourceRecord{Fixed<9>(), Fixed<18>(), Fixed<1>("Y")};
         },
         "a field record with the ordinals 1 and 0 (a form file holds 1 to 99)"},
        {"a program filler (not kept)", [](FormFile& f) { f.programParams->filler.assign("ABC"); },
         std::nullopt},
        {"attributes of a field without a record",
         [](FormFile& f) {
             // Records and attributes are kept in separate maps, and both depend on the field in
             // the row. With the record gone the field is still there, so its attributes can be
             // written.
             f.fields.erase({3, 1});
             f.attributes[{3, 1}].help = "  leading spaces are kept";
         },
         std::nullopt},
        {"attributes no field of the rows has",
         [](FormFile& f) {
             f.attributes[{4, 1}].required = true;
         },
         "the attributes of the field with the ordinals 4 and 1, which no field of the rows "
         "has"},
        {"empty attributes",
         [](FormFile& f) {
             // The assignment creates a map entry that holds nothing. It would write no line and
             // so would not come back, which makes it a problem and not a harmless default.
             f.attributes[{1, 1}] = {};
         },
         "the attributes of the field with the ordinals 1 and 1 are empty"},
        {"a help line ending in a space",
         [](FormFile& f) {
             // Trailing spaces of a line are dropped on reading, so this text would come back
             // shorter. Leading spaces are kept, as an earlier case shows.
             f.attributes[{1, 1}].help = "Type it ";
         },
         "the attributes of the field with the ordinals 1 and 1: the help ends in a space, "
         "which a form file does not keep"},
        {"a default the text form refuses",
         [](FormFile& f) {
             f.attributes[{2, 1}].defaultValue = "a\tb";
         },
         "the attributes of the field with the ordinals 2 and 1 do not read back as they are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new example, so no change carries over into the next one.
        FormFile f = exampleForm();
        c.change(f);
        EXPECT_EQ(formFileProblem(f), c.problem);
    }
}

TEST(FormFile, NarrowestModeAndFormFileTest) {
    FormRecord form;
    // Exactly 80 characters still fit screen mode, which sets the lower side of the boundary.
    form.line(22).assign(std::string(80, 'X'));
    EXPECT_EQ(narrowestMode(form), ScreenMode::Screen);
    // Index 80 is column 81. A NUL is not a space, so it counts as text and makes report mode
    // necessary.
    form.line(2).data[80] = '\0';
    EXPECT_EQ(narrowestMode(form), ScreenMode::Report);

    EXPECT_TRUE(looksLikeFormFile("korvante form 1\nform: A\n"));
    // Only the start of the text is judged, not whether the version can be read: version 7 still
    // looks like a form file, while parseFormFile refuses versions other than 1 and 2. A byte
    // order mark and a CR LF line end do not matter.
    EXPECT_TRUE(looksLikeFormFile("\xEF\xBB\xBFkorvante form 7\r\n"));
    EXPECT_FALSE(looksLikeFormFile(" Customer No   999999\n"));
    EXPECT_FALSE(looksLikeFormFile(""));
}

} // namespace
} // namespace korvante

namespace korvante {
namespace {

// ---- Version 2: a field's record stands with its row ---------------------------------------

// The example form's file with its lines edited as a person would in a text editor.
std::string exampleWithLines(const std::function<void(std::vector<std::string>&)>& edit) {
    // Splits the written text into lines without their line ends, lets edit change the list, and
    // joins it again. The loop needs a line end after the last line, which the writer gives.
    std::vector<std::string> lines;
    const std::string text = writeFormFile(exampleForm());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    edit(lines);
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The line index of the row holding text.
std::size_t rowOf(const std::vector<std::string>& lines, std::string_view text) {
    // Only lines starting with a bar are searched, so text that also appears in a field line below
    // a row is not taken for the row.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("|") && lines[i].find(text) != std::string::npos) return i;
    // The failure is recorded but the function still returns, and index 0 is the header line. The
    // caller goes on with it, so later errors in the same case may follow from this one.
    ADD_FAILURE() << "no row " << text;
    return 0;
}

// A row and the field lines below it, taken out.
std::vector<std::string> takeRow(std::vector<std::string>& lines, std::string_view text) {
    const std::size_t at = rowOf(lines, text);
    // end is one past the last line taken. The "@" lines directly below the row go with it, which
    // keeps a record beside its field when the row is moved.
    std::size_t end = at + 1;
    while (end < lines.size() && lines[end].starts_with("@")) ++end;
    std::vector<std::string> taken(lines.begin() + static_cast<long>(at),
                                   lines.begin() + static_cast<long>(end));
    lines.erase(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(end));
    return taken;
}

// The last blank row taken out, so that a row can be added and the form keeps 23.
void dropBlankRow(std::vector<std::string>& lines) {
    // Searches from the end, so the rows of the example keep their places. The index is tested
    // before it is lowered, which lets the unsigned loop stop at 0. If no row is blank, nothing is
    // removed.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i] == "|") {
            lines.erase(lines.begin() + static_cast<long>(i));
            return;
        }
}

// Each field's name by its ordinals.
std::map<FieldOrdinals, std::string> namesOf(const FormFile& f) {
    std::map<FieldOrdinals, std::string> names;
    // The padding of the fixed-width name is trimmed off, so that the result can be compared with
    // plain literals.
    for (const auto& [o, record] : f.fields)
        names[o] = std::string(trimmed(record.fieldName.view()));
    return names;
}

// Edits whole rows or parts of them and checks that the names follow, though the ordinals change.
// This works because a field line carries only a column and takes its form line from the row above
// it.
TEST(FormFileVersion2, TextEditsKeepEveryNameWithItsField) {
    using Names = std::map<FieldOrdinals, std::string>;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
        Names names;
    };
    const Case cases[] = {
        {"nothing changed",
         [](std::vector<std::string>&) {},
         {{{1, 1}, "CUST-NO"}, {{2, 1}, "CUST-NAME"}, {{3, 1}, "SALES"}}},
        {"a row with a field inserted above the others",
         [](std::vector<std::string>& l) {
             const std::size_t at = rowOf(l, "Customer No");
             // The new field has no lines of its own and so no name. It still takes the first
             // place, which moves the other three down by one.
             l.insert(l.begin() + static_cast<long>(at), "| Contact    XXXXXXXX");
             // The added row would be the 24th, which the reader refuses.
             dropBlankRow(l);
         },
         {{{2, 1}, "CUST-NO"}, {{3, 1}, "CUST-NAME"}, {{4, 1}, "SALES"}}},
        {"the row of the first field deleted",
         [](std::vector<std::string>& l) { takeRow(l, "Customer No"); },
         {{{1, 1}, "CUST-NAME"}, {{2, 1}, "SALES"}}},
        {"the last row moved to the top",
         [](std::vector<std::string>& l) {
             // The row is taken out before the place to insert is looked up, because removing
             // lines could shift an index found earlier.
             std::vector<std::string> row = takeRow(l, "Sales");
             l.insert(l.begin() + static_cast<long>(rowOf(l, "Customer No")), row.begin(),
                      row.end());
         },
         {{{1, 1}, "SALES"}, {{2, 1}, "CUST-NO"}, {{3, 1}, "CUST-NAME"}}},
        {"a field added before another on its row",
         [](std::vector<std::string>& l) {
             std::string& row = l[rowOf(l, "Customer No")];
             // The bar is at index 0, so index 18 in the string is form column 18. The new field
             // starts left of the old one, which becomes the second on its row; its lines still
             // name the column it starts in, and so its name moves from ordinals 1, 1 to 1, 2.
             row.replace(18, 4, "ZZ9 ");
         },
         {{{1, 2}, "CUST-NO"}, {{2, 1}, "CUST-NAME"}, {{3, 1}, "SALES"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = exampleWithLines(c.edit);
        const FormFileReading r = parseFormFile(text, "cust.kform");
        ASSERT_TRUE(r.ok()) << r.failure.text() << "\n" << text;
        EXPECT_EQ(namesOf(*r.file), c.names) << text;
    }
}

TEST(FormFileVersion2, StrictReaderNamesTheFieldLine) {
    const std::string good = "korvante form 2\n"     // 1
                             "form: CUST\n"          // 2
                             "\n"                    // 3
                             "|\n"                   // 4
                             "|\n"                   // 5
                             "| Name   XXXX   999\n" // 6
                             "@9 preface: CUST-\n"   // 7
                             "@9 name: CUST-NAME\n"  // 8
                             "@9 input: Y\n";        // 9
    ASSERT_TRUE(parseFormFile(good, "c.kform").ok());
    const FormFile read = *parseFormFile(good, "c.kform").file;
    EXPECT_EQ(namesOf(read), (std::map<FieldOrdinals, std::string>{{{1, 1}, "CUST-NAME"}}));
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {good + "@16 preface:\n@16 name: AMOUNT\n",
         "c.kform:10: \"@16 input\" is missing for form line 3 (a field is given whole: "
         "preface, name and input)"},
        {good + "@10 preface:\n@10 name: X\n@10 input: Y\n",
         "c.kform:10: no field starts in column 10 of form line 3 (fields of form lines 3 to "
         "22 have records)"},
        {good + "@9 name: AGAIN\n",
         "c.kform:10: \"@9 name\" is given twice for form line 3 (first on line 8)"},
        {good + "@9 colour: red\n",
         "c.kform:10: unknown field attribute \"colour\" (a field line gives preface, name, "
         "input or one of the attributes foreground, background, highlight, lowlight, "
         "reverse, blink, underline, required, full, uppercase, secure, min, max, values, "
         "message, help, default)"},
        {good + "@name: X\n",
         "c.kform:10: expected \"@COLUMN attribute: value\" (a field line names its field by "
         "the column it starts in, such as \"@27 name: CUST-NO\")"},
        {good + "\n@16 name: X\n",
         "c.kform:11: a field line apart from its row (a line starting with \"@\" stands below "
         "the row of its field)"},
        {"korvante form 2\nform: A\n@1 name: X\n|\n",
         "c.kform:3: a field line apart from its row (a line starting with \"@\" stands below "
         "the row of its field)"},
        {good + "@16 preface: TEN-CHARS-\n",
         "c.kform:10: \"@16 preface\" is 10 characters long; it holds 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormFileReading r = parseFormFile(c.text, "c.kform");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure.text(), c.error);
    }
}

// Attribute lines stand with their field beside its record, in any order; the writer writes
// them after the record in the order of the attributes' text form.
TEST(FormFileVersion2, AttributeLinesGoWithTheirField) {
    // The lines below the row are given out of order on purpose, and there is no mode line, which
    // the reader accepts.
    const std::string text = "korvante form 2\nform: CUST\n\n|\n|\n"
                             "| Name   XXXX   999\n"
                             "@16 help: Amount \u2554 dollars\n" // no record, only attributes
                             "@9 required: yes\n"
                             "@9 preface: CUST-\n@9 name: CUST-NAME\n@9 input: Y\n"
                             "@9 values:  A,B , C\n"
                             "@9 foreground: 4\n";
    const FormFile f = parsedOrFail(text);
    FieldAttributes name;
    name.foreground = 4;
    name.required = true;
    name.values = {"A", "B", "C"};
    FieldAttributes amount;
    // The box character U+2554 is byte C9 in code page 437; attribute texts are converted in the
    // same way as rows.
    amount.help = "Amount \xC9 dollars";
    // Attributes without a record are kept for the field at column 16, while the names checked
    // below hold only the field at column 9.
    EXPECT_EQ(f.attributes,
              (std::map<FieldOrdinals, FieldAttributes>{{{1, 1}, name}, {{1, 2}, amount}}));
    EXPECT_EQ(namesOf(f), (std::map<FieldOrdinals, std::string>{{{1, 1}, "CUST-NAME"}}));
    const std::string written = writeFormFile(f);
    // The writer sorts by field and puts the record before the attributes. Colour 4 comes out as
    // "red", and the list read from "A,B , C" as "A, B, C".
    EXPECT_NE(written.find("| Name   XXXX   999\n@9 preface: CUST-\n@9 name: CUST-NAME\n"
                           "@9 input: Y\n@9 foreground: red\n@9 required: yes\n"
                           "@9 values: A, B, C\n@16 help: Amount \u2554 dollars\n|\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(parsedOrFail(written), f);
}

TEST(FormFileVersion2, BadAttributeLinesAreRefused) {
    const std::string good = "korvante form 2\n"     // 1
                             "form: CUST\n"          // 2
                             "\n"                    // 3
                             "|\n"                   // 4
                             "|\n"                   // 5
                             "| Name   XXXX   999\n" // 6
                             "@9 required: yes\n";   // 7
    ASSERT_TRUE(parseFormFile(good, "c.kform").ok());
    struct Case {
        std::string line;
        std::string error;
    };
    const std::string colours =
        "is not a colour (black, blue, green, cyan, red, magenta, yellow, white or a number)";
    const Case cases[] = {
        {"@9 required: yes", "\"@9 required\" is given twice for form line 3 (first on line 7)"},
        {"@9 colour: red", "unknown field attribute \"colour\" (a field line gives preface, "
                           "name, input or one of the attributes foreground, background, "
                           "highlight, lowlight, reverse, blink, underline, required, full, "
                           "uppercase, secure, min, max, values, message, help, default)"},
        {"@9 Required: yes", "unknown field attribute \"Required\" (a field line gives "
                             "preface, name, input or one of the attributes foreground, "
                             "background, highlight, lowlight, reverse, blink, underline, "
                             "required, full, uppercase, secure, min, max, values, message, "
                             "help, default)"},
        {"@9 foreground: pink", "\"@9 foreground\" " + colours},
        {"@9 background: 100", "\"@9 background\" " + colours},
        {"@9 blink: y", "\"@9 blink\" is neither yes nor no"},
        {"@9 help:", "\"@9 help\" has no value"},
        {"@16 min: 1e3",
         "\"@16 min\" is not a number (digits, a minus first, a point between digits)"},
        {"@9 values: A, , B", "\"@9 values\" has an empty value in its list"},
        {"@9 values: A, B, A", "\"@9 values\" lists A twice"},
        {"@9 message: " + std::string(77, 'm'), "\"@9 message\" longer than 76 characters"},
        {"@9 default: a\u25D9b", "\"@9 default\" holds a control character"},
        {"@9 help: \u2302", "\"@9 help\" holds a control character"},
        {"@10 required: yes", "no field starts in column 10 of form line 3 (fields of form "
                              "lines 3 to 22 have attributes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const FormFileReading r = parseFormFile(good + c.line + "\n", "c.kform");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure.text(), "c.kform:8: " + c.error);
    }
    // An attribute on a line without fields (form line 1 is never generated).
    const FormFileReading top =
        parseFormFile("korvante form 2\nform: A\n\n| XXXX\n@2 secure: yes\n", "t.kform");
    EXPECT_EQ(top.failure.text(),
              "t.kform:5: no field starts in column 2 of form line 1 (fields of form "
              "lines 3 to 22 have attributes)");
}

// A version 1 file reads as the same form; written again it is version 2.
TEST(FormFileVersion2, Version1FilesStillRead) {
    const std::string v1 = "korvante form 1\nform: CUST\nmode: screen\n\n|\n|\n|" +
                           std::string(test_support::exampleRows[0]) + "\n|" +
                           test_support::exampleRows[1] + "\n|" + test_support::exampleRows[2] +
                           "\n\nfield.02.01.preface: CUST-\nfield.02.01.name: CUST-NAME\n"
                           "field.02.01.input: \n";
    // The ordinals 02.01 find the field on the second example row. The empty input value is read
    // as a blank and must stay one, not turn into Y or N.
    const FormFile f = parsedOrFail(v1);
    EXPECT_EQ(namesOf(f), (std::map<FieldOrdinals, std::string>{{{2, 1}, "CUST-NAME"}}));
    const std::string v2 = writeFormFile(f);
    EXPECT_TRUE(v2.starts_with("korvante form 2\n")) << v2;
    EXPECT_NE(v2.find("| Customer Name            XXXX"), std::string::npos);
    // The column comes from the row itself: the second example row's field starts in column 27, so
    // the old key field.02.01 is written as "@27" directly below that row.
    EXPECT_NE(v2.find("X\n@27 preface: CUST-\n@27 name: CUST-NAME\n@27 input:\n|"),
              std::string::npos)
        << v2;
    // Reading the new text gives the same form, so nothing is lost in going from version 1 to
    // version 2.
    EXPECT_EQ(parsedOrFail(v2), f);
}

} // namespace
} // namespace korvante
