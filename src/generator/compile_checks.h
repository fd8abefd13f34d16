#pragma once
// What in a generation the COBOL compiler will reject: pictures it cannot take, names that
// are not COBOL words, reserved or declared twice, and parameters that leave the program
// without its record, key or file description. One warning per problem, naming the form
// line and column or the parameter. In the screen dialect a field whose picture the screen
// cannot take is shown as text instead, and gets a note that says so: that program still
// compiles. Pure: it reads the form, the parameters and the names the fields were settled
// with, and writes nothing; the modules stay as they are.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect.h"
#include "core/generation_parameters.h"
#include "core/screen_mode.h"
#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/generation_driver.h"

namespace korvante {

enum class CompileProblem {
    // The picture as painted, written as the screen item's PICTURE.
    PictureSign,        // a "-" that is not the last character, or more than one
    PicturePoints,      // more than one "."
    PictureZAfterNine,  // a Z after a 9
    PictureZAfterPoint, // a 9 after a Z that stands behind the "."
    PictureDigits,      // more than 38 nines and nothing else
    PictureTooLong,     // too long for a screen item even with repeat counts (a note only)
    // The record item derived from the picture.
    RecordNoInteger, // the commas leave it no digit before the point
    RecordDigits,    // more than 38 digits
    // Counts and parameters.
    TooManyInputFields, // the two-digit entry counter wraps at the 100th input field
    NoInputField,
    KeyFieldCount,        // not a digit from 1 to the number of input fields
    RecordNameUndeclared, // record or key name other than the record layout declares
    NoFileDescription,    // no copylib, yet the FD flag leaves the FD out
    // Names.
    NotAWord,     // not a COBOL word
    ReservedWord, // a word GnuCOBOL reserves in that place
    DeclaredTwice,
};

enum class WarningSeverity {
    Rejected, // cobc rejects the program
    Note,     // the generator wrote something else than painted, and the program compiles
};

struct CompileWarning {
    CompileProblem problem;
    int line = 0; // form line (3 to 22) of the field; 0 for a parameter
    int column = 0;
    std::string text; // the line shown to the user
    WarningSeverity severity = WarningSeverity::Rejected;
    bool rejected() const { return severity == WarningSeverity::Rejected; }
};

// Where a name stands in the generated program; reserved words differ by place.
enum class NamePlace : unsigned {
    File = 1,
    Data = 2,
    Program = 4,
    Screen = 8 // a record item that a screen item of the screen dialect enters (USING)
};

// A COBOL word: letters, digits and hyphens, 1 to 31 characters, at least one letter, no
// hyphen first or last.
bool isCobolWord(std::string_view word);
// The word is one GnuCOBOL rejects as a name in that place: a reserved word in any case, or
// as the program name also an identifier of the C code cobc makes, in its exact case.
bool isReservedWord(std::string_view word, NamePlace place);

// Why GnuCOBOL rejects a numeric picture as painted (a 9 or Z, then 9, Z, "-", "." and ",")
// as a PICTURE string, in working storage and on a screen alike; nothing when it takes it.
// It rejects a "-" anywhere but at the end, a second "-" or ".", a Z after a 9 in front of
// the point, a Z behind the point when the picture holds a 9, and a plain run of more than
// 38 nines (an edited picture may hold more digits).
std::optional<CompileProblem> pictureProblem(std::string_view picture);
// The problem of the record item FORMOUT8 derives from a numeric field, if any.
std::optional<CompileProblem> recordItemProblem(const FormItem& field);

// The user-defined words of a skeleton, upper case: every COBOL word outside comments,
// literals and INSERT directives that is not reserved. The generated names must not repeat
// them.
std::vector<std::string> skeletonNames(std::span<const std::string> skeletonLines);

struct CompileCheck {
    const FormText& rows;
    ScreenMode mode;
    const GenerationParameters& params;         // as the generation left them
    std::span<const FieldSource> fields;        // every field in scan order, as settled
    std::span<const std::string> skeletonNames; // of the dialect's skeleton
    Dialect dialect = Dialect::Classic;         // report mode is classic in either
};

// The warnings of what cobc rejects, parameters first, then the fields' in form order; then
// the notes, in form order.
std::vector<CompileWarning> checkCompile(const CompileCheck& check);

// The summary's last line when only the first warnings fit: how many more there are, and of
// those how many the compiler rejects and how many are notes.
std::string moreWarningsLine(std::span<const CompileWarning> rest);

// Passes every field on to another provider and keeps what it was settled with.
class RecordingSource : public FieldSourceProvider {
public:
    explicit RecordingSource(FieldSourceProvider& inner) : inner_(inner) {}
    Settlement settle(const FormItem& field, FieldSource& source) override {
        const Settlement s = inner_.settle(field, source);
        if (s == Settlement::Settled) fields_.push_back(source);
        return s;
    }
    const std::vector<FieldSource>& fields() const { return fields_; }

private:
    FieldSourceProvider& inner_;
    std::vector<FieldSource> fields_;
};

} // namespace korvante
