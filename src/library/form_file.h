#pragma once
// A form as a text file (.kform): its 23 rows as the screen shows them, the three parameter
// records, the stored field records and the fields' attributes, one fact per line, so that a form
// can be kept in version control, reviewed as a diff and stored back exactly. The format is
// described in docs/form-file.md. Pure: neither SQLite nor the terminal is involved.

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/field_attributes.h"
#include "core/file_result.h"
#include "core/screen_mode.h"
#include "generator/field_places.h"
#include "library/field_record.h"
#include "library/form_record.h"

namespace korvante {

inline constexpr std::string_view formFileExtension = ".kform";

struct FormFile {
    FormRecord form; // the name and all 23 lines, 1, 2 and 23 included
    // The widest row the file accepts: 80 columns in screen mode, 132 in report mode.
    ScreenMode mode = ScreenMode::Screen;
    // The parameter records, each when stored. The filler of the program record is not
    // kept: a form file read back gives spaces there.
    std::optional<FileParamRecord> fileParams;
    std::optional<ProgramParamRecord> programParams;
    std::optional<CopylibParamRecord> copylibParams;
    std::map<FieldOrdinals, FieldSourceRecord> fields;
    // The fields' attributes by the same ordinals, none empty. A field may have attributes
    // without a record (a form never generated) and a record without attributes.
    std::map<FieldOrdinals, FieldAttributes> attributes;

    friend bool operator==(const FormFile&, const FormFile&) = default;
};

struct [[nodiscard]] FormFileReading {
    std::optional<FormFile> file; // set when the whole text is a sound form file
    FileResult failure;           // otherwise the first fault, at its line
    bool ok() const { return file.has_value(); }
};

// The text of a form file. Exact for every form that formFileProblem() passes: reading the
// text gives the same FormFile (with a blank program filler).
std::string writeFormFile(const FormFile& file);

// Reads a form file strictly: any fault gives no form, only the first one, at its line of the
// file fileName.
FormFileReading parseFormFile(std::string_view text, std::string_view fileName);

// Why a form file cannot hold this form exactly (a row wider than its mode, a flag or count
// the file does not accept, ordinals outside 1 to 99, attributes the text form does not read
// back as they are), or nothing when it can.
[[nodiscard]] std::optional<std::string> formFileProblem(const FormFile& file);

// Screen mode, unless a row has text beyond column 80.
ScreenMode narrowestMode(const FormRecord& form);

// True when the text starts as a form file does (of any version), so that it is read as one
// rather than as a plain text form.
bool looksLikeFormFile(std::string_view text);

} // namespace korvante
