/*
 * Turns a form with its parameter records, field records and attributes into a line-oriented UTF-8
 * text, and reads such a text back. Writing gives version 2, where a field's lines stand below its
 * row and name it by column; reading takes versions 1 and 2. Reader goes through the text line by
 * line, stops at the first bad line, and leaves what depends on the whole file to finish(), which
 * builds the result. The tables paramKeys and fieldParts drive writing, reading and checking
 * alike, so a key is described in one place. formFileProblem tells whether a form can be held by
 * this format, since writeFormFile itself reports nothing.
 */
#include "library/form_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "core/cp437.h"
#include "core/utf8.h"

namespace korvante {

namespace {

// The first line as it is written, and the one a file must have to be read as version 2.
// headerStart is what the versions share, so a file of an unknown version can still be told from a
// text of another kind.
constexpr std::string_view header = "korvante form 2";
constexpr std::string_view headerVersion1 = "korvante form 1";
constexpr std::string_view headerStart = "korvante form ";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Byte 0 shows as a blank on the screen, as a space does; in the file it has a glyph of its
// own so that the two stay apart.
constexpr char32_t nulGlyph = U'\u2400';
// The widest row that screen mode holds, trailing spaces not counted; report mode uses the full
// row of 132.
constexpr std::size_t screenColumns = 80;

// ---- Bytes and their glyphs --------------------------------------------------------------

void appendUtf8(std::string& out, char32_t c) {
    // The first byte carries the length marker and the top bits, each further byte 0x80 and six
    // bits. For example U+2400 gives 0xE0 | 2, 0x80 | 0x10 and 0x80 | 0, the bytes E2 90 80.
    auto put = [&out](unsigned v) { out += static_cast<char>(v); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// The bytes as the screen shows them, in UTF-8.
std::string glyphs(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The loop variable is unsigned so that a byte from 0x80 up is not taken for a negative
    // number. One byte gives one glyph, so a column in the text is a column of the record even
    // where the glyph takes three bytes.
    for (unsigned char b : bytes) appendUtf8(out, b == 0 ? nulGlyph : cp437ToUnicode(b));
    return out;
}

// The inverse of glyphs() for one character. Nothing comes back when the character has no code,
// which toBytes turns into a fault with its column.
std::optional<unsigned char> byteOf(char32_t glyph) {
    if (glyph == nulGlyph) return 0;
    return unicodeToCp437(glyph);
}

// Gives an empty view for a text of spaces alone. Fixed-width members are padded with spaces, so
// this is the part that is written and measured.
std::string_view withoutTrailingSpaces(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::u32string_view withoutTrailingSpaces(std::u32string_view s) {
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    return s;
}

// The code points of a line, or the index of the first byte sequence that is not UTF-8 (as a
// code point index, so that it is a column). Overlong forms and surrogates are not UTF-8.
std::optional<std::size_t> decodeLine(std::string_view bytes, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        char32_t c = 0;
        // The size of out is the number of characters read so far and so the index of the bad one.
        // If two characters precede it, whatever their length in bytes, the index is 2 and the
        // message says column 3.
        if (decodeUtf8(bytes.substr(i), length, c) != Utf8::Valid) return out.size();
        out += c;
        i += length;
    }
    return std::nullopt;
}

// At least four hex digits, so a tab would be U+0009; the largest code point, U+10FFFF, takes nine
// bytes with its terminator and fits the buffer.
std::string codePointName(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// ---- The keys ----------------------------------------------------------------------------

// How a value is checked beyond its width. The flags (input, fd-included) are text of one
// character: the generation reads Y (or N) and takes anything else as it comes, so a form
// file keeps whatever a library holds.
enum class Kind {
    Text,  // any characters up to the width
    Digit, // one digit, or empty
};

// One record of each kind side by side, so that one function type in paramKeys can reach a member
// of any of them.
struct Records {
    FileParamRecord file;
    ProgramParamRecord program;
    CopylibParamRecord copylib;
};

// Plain enum on purpose of use: its values index groupNames, groupLine_ and present. groupCount
// sizes those arrays and also stands for "no group yet" when the file is written, so it has to
// stay last.
enum Group : std::size_t {
    dataFile,
    program,
    copylib,
    groupCount
};

// In the order of Group, which indexes it.
constexpr std::string_view groupNames[groupCount] = {"the data file record", "the program record",
                                                     "the copylib record"};

// One key of a parameter record. value gives the member's own characters, not a copy: writing
// through the span changes the record, and the span holds only as long as the record does. Its
// size is the width that store() checks against.
struct ParamKey {
    std::string_view key;
    Group group;
    Kind kind;
    std::span<char> (*value)(Records&);
};

// In the order of the records' positions, which is the order they are written in.
constexpr ParamKey paramKeys[] = {
    {"data-file.name", dataFile, Kind::Text,
     [](Records& r) { return std::span<char>(r.file.dataFileName.data); }},
    {"data-file.key-group", dataFile, Kind::Text,
     [](Records& r) { return std::span<char>(r.file.keyGroupFlag.data); }},
    {"data-file.key-fields", dataFile, Kind::Digit,
     [](Records& r) { return std::span<char>(r.file.keyFieldCount.data); }},
    {"data-file.record", dataFile, Kind::Text,
     [](Records& r) { return std::span<char>(r.file.recordName.data); }},
    {"program.source", program, Kind::Text,
     [](Records& r) { return std::span<char>(r.program.sourceProgramName.data); }},
    {"program.preface", program, Kind::Text,
     [](Records& r) { return std::span<char>(r.program.preface.data); }},
    {"copylib.module", copylib, Kind::Text,
     [](Records& r) { return std::span<char>(r.copylib.copylibName.data); }},
    {"copylib.key-name", copylib, Kind::Text,
     [](Records& r) { return std::span<char>(r.copylib.keyName.data); }},
    {"copylib.fd-included", copylib, Kind::Text,
     [](Records& r) { return std::span<char>(r.copylib.fdInCopylib.data); }},
};

// One part of a field's record, used for the version 1 key "field.LL.FF.name" and for the version
// 2 line "@27 name" alike.
struct FieldPart {
    std::string_view name;
    Kind kind;
    std::span<char> (*value)(FieldSourceRecord&);
};

// The position in this table is also the index into PendingField::given, and it is the order in
// which the parts are written and in which missing ones are found.
constexpr FieldPart fieldParts[] = {
    {"preface", Kind::Text, [](FieldSourceRecord& r) { return std::span<char>(r.preface.data); }},
    {"name", Kind::Text, [](FieldSourceRecord& r) { return std::span<char>(r.fieldName.data); }},
    {"input", Kind::Text, [](FieldSourceRecord& r) { return std::span<char>(r.screenInput.data); }},
};
constexpr std::size_t fieldPartCount = std::size(fieldParts);

constexpr std::string_view fieldPrefix = "field.";

// A field's attribute in a version 2 file: "@27 name".
std::string attributeText(int column, std::string_view part) {
    return "@" + std::to_string(column) + " " + std::string(part);
}

// What a field line may give, for the message about one that names something else.
std::string knownFieldLines() {
    std::string text = "a field line gives preface, name, input or one of the attributes";
    for (std::string_view name : kAttributeNames)
        text += (name == kAttributeNames[0] ? " " : ", ") + std::string(name);
    return text;
}

std::string fieldKeyText(FieldOrdinals o, std::string_view part) {
    return std::string(fieldPrefix) + twoDigits(static_cast<unsigned>(o.line)) + "." +
           twoDigits(static_cast<unsigned>(o.field)) + "." + std::string(part);
}

std::string_view view(std::span<char> value) {
    return {value.data(), value.size()};
}

// What is wrong with a value of that kind (its trailing spaces dropped), or nothing.
std::optional<std::string> kindProblem(Kind kind, std::string_view key, std::string_view value) {
    // Text passes here whatever it holds, as its width is checked in store(). For Digit, "7" and
    // an empty value pass, while "12" and "K" are refused; the value is shown as glyphs because it
    // is held in code page bytes.
    switch (kind) {
    case Kind::Text:
        return std::nullopt;
    case Kind::Digit:
        if (value.empty() || (value.size() == 1 && value[0] >= '0' && value[0] <= '9'))
            return std::nullopt;
        return quoted(key) + " must be one digit or empty, not " + quoted(glyphs(value));
    }
    return std::nullopt;
}

// The ordinals are written with two digits and start at 1, so 0 and 100 are both out.
bool ordinalInRange(int n) {
    return n >= 1 && n <= 99;
}

// ---- Writing -----------------------------------------------------------------------------

void writeValue(std::string& out, std::string_view key, std::string_view bytes) {
    // A blank value is written as the key and colon alone, without a space at the line's end.
    // Trailing spaces are dropped here and put back by store(), which pads to the member's width,
    // so a padded member comes back unchanged.
    out += key;
    out += ':';
    const std::string_view value = withoutTrailingSpaces(bytes);
    if (!value.empty()) {
        out += ' ';
        out += glyphs(value);
    }
    out += '\n';
}

// ---- Reading -----------------------------------------------------------------------------

struct Fault {
    int line = 0;
    std::string what;
};

// Reads one text. Its members gather what the lines gave so far, and read() moves the result out
// at the end, so a Reader serves for a single call.
class Reader {
public:
    explicit Reader(std::string_view fileName) : fileName_(fileName) {}

    FormFileReading read(std::string_view text) {
        // The mark goes before the lines are split, or the header would not match on the first
        // line.
        if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
        int number = 0;
        // The test on number lets an empty text through once, so that it is refused by its missing
        // header. A line feed at the very end leaves an empty text and adds no further line.
        while (!text.empty() || number == 0) {
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            // One carriage return before the line feed belongs to the line end. Any other is
            // refused by readLine as a control character.
            if (line.ends_with('\r')) line.remove_suffix(1);
            ++number;
            if (auto fault = readLine(number, line)) return failed(*fault);
        }
        lastLine_ = number;
        if (auto fault = finish()) return failed(*fault);
        return {std::move(out_), {}};
    }

private:
    // The state of the block of rows. It opens with the first row, stays open over "@" lines in
    // version 2, and is ended by a blank line, a comment or a key line. Blank lines and keys
    // before the first row leave it at NotYet. Once Ended, neither a row nor an "@" line is taken.
    enum class Rows {
        NotYet,
        Open,
        Ended
    };

    // A field whose parts arrive on separate lines. given tells a part that was left out from one
    // given blank, and firstLine, 0 until the first part comes, is where a missing part is
    // reported.
    struct PendingField {
        FieldSourceRecord record;
        int firstLine = 0;
        std::array<bool, fieldPartCount> given{};
    };

    struct PendingAttributes {
        std::string text; // "name: value" lines, as core/field_attributes reads them
        FieldAttributes attributes;
        int firstLine = 0;
    };

    // Where a version 2 field stands: form line from 1 to 23 and starting column. The default
    // comparison goes by line, then column, which is all the maps need for a key.
    struct PlacedField {
        int formLine = 0;
        int column = 0;
        friend auto operator<=>(const PlacedField&, const PlacedField&) = default;
    };

    // A row of more than 80 columns met before the mode was known. line is its place in the file,
    // formLine its number among the rows.
    struct WideRow {
        int line = 0;
        int formLine = 0;
        std::size_t width = 0;
    };

    FormFileReading failed(const Fault& f) const {
        return {std::nullopt, FileResult::failureAt(std::string(fileName_), f.line, f.what)};
    }

    static std::string tooWideForScreen(int formLine, std::size_t width) {
        return "form line " + std::to_string(formLine) + " is " + std::to_string(width) +
               " columns wide; screen mode holds 80 (\"mode: report\" holds 132)";
    }

    // The index counts from 0 and the message from 1. It counts characters of the file's line, so
    // in a row the "|" is column 1 and the row's first character is column 2.
    static std::string atColumn(std::size_t index, std::string_view what) {
        return "column " + std::to_string(index + 1) + ": " + std::string(what);
    }

    std::optional<Fault> readLine(int number, std::string_view bytes) {
        // Before the characters, so that a text that is no form file is told so.
        if (number == 1) return readHeader(withoutTrailingSpaces(bytes), version_);
        std::u32string chars;
        if (auto bad = decodeLine(bytes, chars))
            return Fault{number, atColumn(*bad, "not valid UTF-8")};
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (c == U'\t')
                return Fault{number, atColumn(i, "a tab (a form file holds spaces, not tabs)")};
            if (c < 0x20 || c == 0x7F)
                return Fault{number, atColumn(i, "the control character " + codePointName(c) +
                                                     " (a byte is written as its code page "
                                                     "437 glyph)")};
        }

        // Everything after this works on the shortened line, so trailing spaces neither make a
        // value too wide nor reach a record. A line of spaces counts as blank, but "#" marks a
        // comment only as the very first character.
        const std::u32string_view line = withoutTrailingSpaces(std::u32string_view(chars));
        if (line.empty() || line.front() == U'#') {
            if (rows_ == Rows::Open) rows_ = Rows::Ended;
            return std::nullopt;
        }
        if (line.front() == U'|') return readRow(number, line);
        // In version 1 a line with "@" falls through to readKeyLine, which refuses it. Here the
        // block of rows stays open, so the next row may follow the field lines directly.
        if (line.front() == U'@' && version_ == 2) return readAttribute(number, bytes, line);
        if (rows_ == Rows::Open) rows_ = Rows::Ended;
        return readKeyLine(number, bytes, line);
    }

    static std::optional<Fault> readHeader(std::string_view line, int& fileVersion) {
        // version_ starts as 2, so the current header leaves it alone and only the older one
        // changes it.
        if (line == header) return std::nullopt;
        if (line == headerVersion1) {
            fileVersion = 1;
            return std::nullopt;
        }
        const std::string_view version =
            line.starts_with(headerStart) ? line.substr(headerStart.size()) : std::string_view{};
        // Tells a later version from some other text. "korvante form 3" leaves "3" and is reported
        // as an unknown version; "korvante form 1 x" leaves a text with a space in it and is
        // reported as no form file.
        const auto plain = [](char c) { return c > ' ' && c < 0x7F; };
        if (!version.empty() && std::all_of(version.begin(), version.end(), plain))
            return Fault{1, "form file version " + quoted(version) +
                                "; this program reads versions 1 and 2"};
        return Fault{1, "not a form file: its first line is " + quoted(header)};
    }

    // The code points from index `from` on as bytes, or the fault of the first one without a
    // code.
    static std::optional<Fault> toBytes(int number, std::u32string_view line, std::size_t from,
                                        std::string& bytes) {
        // Emptied first, so the result does not depend on what the caller's string held. Each
        // character becomes exactly one byte, which is why widths can be checked on the bytes
        // afterwards.
        bytes.clear();
        for (std::size_t i = from; i < line.size(); ++i) {
            const auto b = byteOf(line[i]);
            if (!b) {
                std::string glyph;
                appendUtf8(glyph, line[i]);
                return Fault{number, atColumn(i, quoted(glyph) + " (" + codePointName(line[i]) +
                                                     ") has no code page 437 code")};
            }
            bytes += static_cast<char>(*b);
        }
        return std::nullopt;
    }

    std::optional<Fault> readRow(int number, std::u32string_view line) {
        if (rows_ == Rows::Ended)
            return Fault{number, "a row apart from the rows above (the rows are one block of "
                                 "lines starting with \"|\")"};
        rows_ = Rows::Open;
        // Checked before the count goes up, so that the form line used below stays within the
        // form's rows.
        if (rowCount_ == static_cast<int>(out_.form.lines.size()))
            return Fault{number, "a 24th row (a form has 23)"};
        std::string bytes;
        if (auto fault = toBytes(number, line, 1, bytes)) return fault;
        // Counted from 1 in the order of the file: a row has no number of its own, and the "@"
        // lines that follow refer to this count as their form line.
        const int formLine = ++rowCount_;
        if (bytes.size() > FormRow::size())
            return Fault{number, "form line " + std::to_string(formLine) + " is " +
                                     std::to_string(bytes.size()) +
                                     " columns wide; a form line holds 132"};
        // Up to 80 columns suit both modes; 81 to 132 need report mode. A mode line may stand
        // below the rows, so without one so far the row is only noted and finish() decides.
        if (bytes.size() > screenColumns) {
            // Judged at once when the mode came first, as it does in a written file.
            if (!seen_.contains("mode"))
                wide_.push_back({number, formLine, bytes.size()});
            else if (out_.mode == ScreenMode::Screen)
                return Fault{number, tooWideForScreen(formLine, bytes.size())};
        }
        out_.form.line(formLine).assign(bytes);
        return std::nullopt;
    }

    // "@COLUMN attribute: value" after the row of its field (version 2).
    std::optional<Fault> readAttribute(int number, std::string_view bytes,
                                       std::u32string_view line) {
        if (rows_ != Rows::Open)
            return Fault{number, "a field line apart from its row (a line starting with \"@\" "
                                 "stands below the row of its field)"};
        std::size_t at = 1;
        int column = 0;
        // The bound on column ends the loop soon after the number leaves the range, so a long run
        // of digits cannot overflow. "@13290 " stops at 1329 with a digit where the space should
        // be and is refused; "@1329 " passes here, and finish() finds no field in that column.
        while (at < line.size() && line[at] >= U'0' && line[at] <= U'9' && column <= 132)
            column = column * 10 + static_cast<int>(line[at++] - U'0');
        const std::size_t colon = line.find(U':');
        if (at == 1 || column == 0 || at >= line.size() || line[at] != U' ' ||
            colon == std::u32string_view::npos)
            return Fault{number,
                         "expected \"@COLUMN attribute: value\" (a field line names its "
                         "field by the column it starts in, such as \"@27 name: CUST-NO\")"};
        // Attribute names are ASCII, so the bytes up to the colon are the characters.
        const std::size_t byteColon = bytes.find(':');
        // For "@27 name: X" at is 3 and the colon is at 8, so four bytes from index 4 on give
        // "name". The space after the number was checked above, so the colon lies behind it and
        // the length cannot go below zero.
        const std::string_view name = bytes.substr(at + 1, byteColon - at - 1);
        const FieldPart* part = nullptr;
        for (const auto& p : fieldParts)
            if (p.name == name) part = &p;
        const bool attribute = std::find(std::begin(kAttributeNames), std::end(kAttributeNames),
                                         name) != std::end(kAttributeNames);
        if (part == nullptr && !attribute)
            return Fault{number, "unknown field attribute " + quoted(name) + " (" +
                                     knownFieldLines() + ")"};
        const std::string key = attributeText(column, name);
        // The row count is part of the entry, as "@27 name@5", because fields of different rows
        // may start in the same column. The same attribute twice below one row is refused even
        // when the values agree.
        const auto [first, isNew] =
            seen_.try_emplace(key + "@" + std::to_string(rowCount_), number);
        if (!isNew)
            return Fault{number, quoted(key) + " is given twice for form line " +
                                     std::to_string(rowCount_) + " (first on line " +
                                     std::to_string(first->second) + ")"};
        // Just one space after the colon is taken as the separator. writeValue puts in exactly
        // one, so a value that itself begins with a space keeps it.
        std::size_t from = colon + 1;
        if (from < line.size() && line[from] == U' ') ++from;
        std::string value;
        if (auto fault = toBytes(number, line, from, value)) return fault;
        if (attribute) return readFieldAttribute(number, key, column, name, value);
        // The first part of a field creates its entry. Whether a field really starts there is left
        // to finish(), which has the rows and the mode complete.
        PendingField& field = placed_[{rowCount_, column}];
        if (field.firstLine == 0) field.firstLine = number;
        field.given[static_cast<std::size_t>(part - fieldParts)] = true;
        return store(number, key, part->kind, value, part->value(field.record));
    }

    // One attribute of the field's attributes, read by their own parser: the field's lines so
    // far and this one make a text that must read whole.
    std::optional<Fault> readFieldAttribute(int number, const std::string& key, int column,
                                            std::string_view name, std::string_view value) {
        // A byte below 32 (written as its glyph) would break the lines of that text.
        if (std::any_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return Fault{number, quoted(key) + " holds a control character"};
        PendingAttributes& field = attributed_[{rowCount_, column}];
        if (field.firstLine == 0) field.firstLine = number;
        field.text += std::string(name) + ": " + std::string(value) + "\n";
        AttributesParse parse = parseAttributes(field.text);
        if (!parse.ok()) {
            // The reason follows the attribute's name; the key names the field as well.
            std::string_view reason = parse.error;
            if (reason.starts_with(name) && reason.substr(name.size()).starts_with(' '))
                reason.remove_prefix(name.size() + 1);
            return Fault{number, quoted(key) + " " + std::string(reason)};
        }
        // The parse covered all the field's lines so far, so its result replaces the earlier one
        // and nothing has to be merged.
        field.attributes = std::move(parse.attributes);
        return std::nullopt;
    }

    std::optional<Fault> readKeyLine(int number, std::string_view bytes, std::u32string_view line) {
        const auto colon = line.find(U':');
        if (colon == std::u32string_view::npos)
            return Fault{number, "expected \"key: value\", a row starting with \"|\", a comment "
                                 "starting with \"#\" or a blank line"};
        // The first colon byte is the same colon as in the characters, since UTF-8 has no ASCII
        // byte inside a longer sequence. The key is cut from the bytes and the value from the
        // characters, where an index is a column.
        const std::string_view key = bytes.substr(0, bytes.find(':'));
        std::size_t from = colon + 1;
        if (from < line.size() && line[from] == U' ') ++from;

        // Which key, before anything is said about its value.
        const ParamKey* param = nullptr;
        for (const auto& p : paramKeys)
            if (p.key == key) param = &p;
        std::optional<FieldOrdinals> ordinals;
        const FieldPart* part = nullptr;
        if (key.starts_with(fieldPrefix) && version_ == 2) {
            // Refused here, so the code below that files a field under its ordinals is reached in
            // version 1 alone.
            return Fault{number, "unknown key " + quoted(key) +
                                     " (version 2 names a field by its column, on a line below "
                                     "its row: \"@27 name: CUST-NO\")"};
        } else if (key.starts_with(fieldPrefix)) {
            if (auto fault = parseFieldKey(number, key, ordinals, part)) return fault;
        } else if (key != "form" && key != "mode" && param == nullptr) {
            return Fault{number, "unknown key " + quoted(key)};
        }
        // Entered before the value is read. seen_ also answers later whether "form", "mode" or a
        // key of a parameter record was given at all.
        const auto [first, isNew] = seen_.try_emplace(std::string(key), number);
        if (!isNew)
            return Fault{number, quoted(key) + " is given twice (first on line " +
                                     std::to_string(first->second) + ")"};

        std::string value;
        if (auto fault = toBytes(number, line, from, value)) return fault;

        if (key == "mode") {
            if (value == "screen")
                out_.mode = ScreenMode::Screen;
            else if (value == "report")
                out_.mode = ScreenMode::Report;
            else
                return Fault{number,
                             "\"mode\" must be screen or report, not " + quoted(glyphs(value))};
            return std::nullopt;
        }
        if (key == "form") return store(number, key, Kind::Text, value, out_.form.name.data);
        if (param != nullptr) {
            // The first line of a record's keys marks the record as given and is where a missing
            // key of it is reported. The keys may come in any order.
            if (groupLine_[param->group] == 0) groupLine_[param->group] = number;
            return store(number, key, param->kind, value, param->value(records_));
        }
        // ordinals and part are both set at this point: each other kind of key has returned above,
        // and parseFieldKey returns a fault unless it sets them.
        PendingField& field = fields_[*ordinals];
        if (field.firstLine == 0) field.firstLine = number;
        field.given[static_cast<std::size_t>(part - fieldParts)] = true;
        return store(number, key, part->kind, value, part->value(field.record));
    }

    static std::optional<Fault> store(int number, std::string_view key, Kind kind,
                                      std::string_view value, std::span<char> to) {
        // The kind comes before the width, so "12" for data-file.key-fields is told that it must
        // be one digit rather than that it is too long.
        if (auto problem = kindProblem(kind, key, value)) return Fault{number, *problem};
        if (value.size() > to.size())
            return Fault{number, quoted(key) + " is " + std::to_string(value.size()) +
                                     " characters long; it holds " + std::to_string(to.size())};
        // Fills the whole member, so nothing of an earlier content stays. In a width of 8, "CUST"
        // becomes "CUST" and four spaces, while a value of nine characters was refused above and
        // never cut.
        for (std::size_t i = 0; i < to.size(); ++i) to[i] = i < value.size() ? value[i] : ' ';
        return std::nullopt;
    }

    // field.LL.FF.PART with two-digit ordinals from 01 to 99.
    static std::optional<Fault> parseFieldKey(int number, std::string_view key,
                                              std::optional<FieldOrdinals>& ordinals,
                                              const FieldPart*& part) {
        auto digits = [](std::string_view s) {
            return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
        };
        const std::string_view rest = key.substr(fieldPrefix.size());
        // For "field.03.01.name" the rest is "03.01.name": digits at 0 and 3, dots at 2 and 5, the
        // part from index 6. The size test comes first because the other tests index into the
        // text.
        const bool shaped = rest.size() > 6 && digits(rest.substr(0, 2)) && rest[2] == '.' &&
                            digits(rest.substr(3, 2)) && rest[5] == '.';
        if (shaped)
            for (const auto& p : fieldParts)
                if (p.name == rest.substr(6)) part = &p;
        // A wrong shape and an unknown part both leave part null and end here, so the digits are
        // read below only from a text of the right shape.
        if (part == nullptr)
            return Fault{number, "unknown key " + quoted(key) +
                                     " (a field's keys are field.LL.FF.preface, .name and .input)"};
        const FieldOrdinals o{(rest[0] - '0') * 10 + (rest[1] - '0'),
                              (rest[3] - '0') * 10 + (rest[4] - '0')};
        if (!ordinalInRange(o.line) || !ordinalInRange(o.field))
            return Fault{number, quoted(key) + ": the ordinals run from 01 to 99"};
        ordinals = o;
        return std::nullopt;
    }

    // The faults only the whole file shows; the one on the earliest line is reported.
    std::optional<Fault> finish() {
        std::vector<Fault> faults;
        if (!seen_.contains("form"))
            faults.push_back({lastLine_, "no \"form\" line (a form file names its form)"});
        // The mode is final by now. The noted rows are in the order of the file, so the first one
        // is the earliest; in report mode they are all in order.
        if (out_.mode == ScreenMode::Screen && !wide_.empty()) {
            const WideRow& w = wide_.front();
            faults.push_back({w.line, tooWideForScreen(w.formLine, w.width)});
        }
        for (const auto& p : paramKeys)
            if (groupLine_[p.group] != 0 && !seen_.contains(p.key))
                faults.push_back({groupLine_[p.group], quoted(p.key) + " is missing (" +
                                                           std::string(groupNames[p.group]) +
                                                           " is given whole or not at all)"});
        for (const auto& [o, field] : fields_)
            for (std::size_t i = 0; i < fieldPartCount; ++i)
                if (!field.given[i])
                    faults.push_back({field.firstLine, quoted(fieldKeyText(o, fieldParts[i].name)) +
                                                           " is missing (a field is given whole: "
                                                           "preface, name and input)"});
        // A field line names the field starting in its column, as a generation at the
        // file's width finds it; that gives the ordinals of its record.
        std::map<PlacedField, FieldOrdinals> ordinalsAt;
        // Where the fields start depends on all rows and on the mode's width, so this has to wait
        // for the end of the file. It is skipped when no "@" line was read.
        if (!placed_.empty() || !attributed_.empty())
            for (const FieldPlace& p : fieldPlaces(out_.form.lines, workingWidth(out_.mode)))
                ordinalsAt.emplace(PlacedField{p.formLine, p.column}, p.ordinals);
        for (const auto& [at, field] : placed_) {
            for (std::size_t i = 0; i < fieldPartCount; ++i)
                if (!field.given[i])
                    faults.push_back({field.firstLine,
                                      quoted(attributeText(at.column, fieldParts[i].name)) +
                                          " is missing for form line " +
                                          std::to_string(at.formLine) +
                                          " (a field is given whole: preface, name and input)"});
            if (!ordinalsAt.contains(at))
                faults.push_back(
                    {field.firstLine, "no field starts in column " + std::to_string(at.column) +
                                          " of form line " + std::to_string(at.formLine) +
                                          " (fields of form lines 3 to 22 have records)"});
        }
        for (const auto& [at, field] : attributed_)
            if (!ordinalsAt.contains(at))
                faults.push_back(
                    {field.firstLine, "no field starts in column " + std::to_string(at.column) +
                                          " of form line " + std::to_string(at.formLine) +
                                          " (fields of form lines 3 to 22 have attributes)"});
        if (!faults.empty())
            return *std::min_element(
                faults.begin(), faults.end(),
                [](const Fault& a, const Fault& b) { return a.line < b.line; });

        // Only a record with at least one key is handed over, and the checks above made sure that
        // it is whole. The others stay unset, which is different from a record of blanks.
        if (groupLine_[dataFile] != 0) out_.fileParams = records_.file;
        if (groupLine_[program] != 0) out_.programParams = records_.program;
        if (groupLine_[copylib] != 0) out_.copylibParams = records_.copylib;
        // Version 1 fields already carry their ordinals. fields_ and placed_ are never both
        // filled, as each belongs to one version.
        for (const auto& [o, field] : fields_) out_.fields.emplace(o, field.record);
        // at() finds an entry for each field, because a place without one has been returned as a
        // fault above; the same holds for the attributes.
        for (const auto& [at, field] : placed_)
            out_.fields.emplace(ordinalsAt.at(at), field.record);
        for (const auto& [at, field] : attributed_)
            out_.attributes.emplace(ordinalsAt.at(at), field.attributes);
        return std::nullopt;
    }

    // A view, not a copy: the caller's name has to last until read() has returned, as it is needed
    // when a fault is reported.
    std::string_view fileName_;
    FormFile out_;
    Records records_;
    std::array<int, groupCount> groupLine_{};      // the line of each record's first key, or 0
    std::map<FieldOrdinals, PendingField> fields_; // version 1: by the ordinals of the key
    std::map<PlacedField, PendingField> placed_;   // version 2: by row and column
    std::map<PlacedField, PendingAttributes> attributed_; // version 2: by row and column
    int version_ = 2;
    // The transparent comparison lets contains() look up a string_view without making a string of
    // it.
    std::map<std::string, int, std::less<>> seen_; // each key and its line
    Rows rows_ = Rows::NotYet;
    // The number of the last row read, 0 before the first.
    int rowCount_ = 0;
    std::vector<WideRow> wide_; // rows wider than screen mode, judged once the mode is known
    // The line of the file's end, where the lack of a "form" line is reported. An earlier fault
    // therefore comes before it.
    int lastLine_ = 1;
};

// The file's records, blank where none is stored, and which of them are.
struct StoredRecords {
    Records records;
    std::array<bool, groupCount> present{};
};

// Copies the records, since the tables need one they may write to. present is kept apart because a
// stored record may be all blanks and still has to be written.
StoredRecords storedRecords(const FormFile& file) {
    StoredRecords s;
    if (file.fileParams) s.records.file = *file.fileParams;
    if (file.programParams) s.records.program = *file.programParams;
    if (file.copylibParams) s.records.copylib = *file.copylibParams;
    s.present = {file.fileParams.has_value(), file.programParams.has_value(),
                 file.copylibParams.has_value()};
    return s;
}

} // namespace

// The result reads back as the same form when formFileProblem finds nothing. A record or
// attributes whose ordinals belong to no field of the rows have no line to stand on and are left
// out without a word.
std::string writeFormFile(const FormFile& file) {
    std::string out;
    out.reserve(4096);
    out += header;
    out += '\n';
    writeValue(out, "form", file.form.name.view());
    out += file.mode == ScreenMode::Screen ? "mode: screen\n" : "mode: report\n";
    out += '\n';
    // Each field's record and attributes stand below its row, named by the field's column.
    struct Placed {
        int column;
        const FieldSourceRecord* record;
        const FieldAttributes* attributes;
    };
    // The pointers lead into file, which outlives this map; null means the field has no record, or
    // no attributes. A field with neither gets no entry and no lines.
    std::map<int, std::vector<Placed>> byLine;
    if (!file.fields.empty() || !file.attributes.empty())
        for (const FieldPlace& p : fieldPlaces(file.form.lines, workingWidth(file.mode))) {
            const auto record = file.fields.find(p.ordinals);
            const auto attributes = file.attributes.find(p.ordinals);
            if (record != file.fields.end() || attributes != file.attributes.end())
                byLine[p.formLine].push_back(
                    {p.column, record == file.fields.end() ? nullptr : &record->second,
                     attributes == file.attributes.end() ? nullptr : &attributes->second});
        }
    // Blank rows are written too, as a bare "|", because a row is known by its count alone. No
    // blank line may come between them, as it would end the block for the reader.
    for (int n = 1; n <= static_cast<int>(file.form.lines.size()); ++n) {
        out += '|';
        out += glyphs(withoutTrailingSpaces(file.form.line(n).view()));
        out += '\n';
        for (const Placed& field : byLine[n]) {
            if (field.record != nullptr) {
                // A copy, because the table's functions take a record they may change and file is
                // const.
                FieldSourceRecord record = *field.record;
                for (const auto& part : fieldParts)
                    writeValue(out, attributeText(field.column, part.name),
                               view(part.value(record)));
            }
            if (field.attributes != nullptr)
                for (const AttributeLine& line : attributeLines(*field.attributes))
                    writeValue(out, attributeText(field.column, line.name), line.value);
        }
    }

    StoredRecords stored = storedRecords(file);
    // groupCount matches no record, so the first stored one is also preceded by a blank line. That
    // line parts it from the rows, and the next record starts after one of its own.
    std::size_t lastGroup = groupCount;
    for (const auto& p : paramKeys) {
        if (!stored.present[p.group]) continue;
        if (p.group != lastGroup) out += '\n';
        lastGroup = p.group;
        writeValue(out, p.key, view(p.value(stored.records)));
    }

    return out;
}

FormFileReading parseFormFile(std::string_view text, std::string_view fileName) {
    return Reader(fileName).read(text);
}

// The first reason why this form could not be written and read back unchanged, or nothing. It goes
// through the row widths, the parameter records, the field records and then the attributes.
std::optional<std::string> formFileProblem(const FormFile& file) {
    if (file.mode == ScreenMode::Screen)
        for (int n = 1; n <= static_cast<int>(file.form.lines.size()); ++n)
            if (withoutTrailingSpaces(file.form.line(n).view()).size() > screenColumns)
                return "form line " + std::to_string(n) +
                       " has text beyond column 80, which screen mode does not hold";

    StoredRecords stored = storedRecords(file);
    for (const auto& p : paramKeys) {
        if (!stored.present[p.group]) continue;
        if (auto problem =
                kindProblem(p.kind, p.key, withoutTrailingSpaces(view(p.value(stored.records)))))
            return problem;
    }
    // Found once for both loops below, from the same rows and width as writeFormFile uses, so a
    // field that passes here is one that gets its lines there.
    const std::vector<FieldPlace> places =
        file.fields.empty() && file.attributes.empty()
            ? std::vector<FieldPlace>{}
            : fieldPlaces(file.form.lines, workingWidth(file.mode));
    for (const auto& entry : file.fields) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const FieldOrdinals& o = entry.first;
        const FieldSourceRecord& field = entry.second;
        if (!ordinalInRange(o.line) || !ordinalInRange(o.field))
            return "a field record with the ordinals " + std::to_string(o.line) + " and " +
                   std::to_string(o.field) + " (a form file holds 1 to 99)";
        if (std::none_of(places.begin(), places.end(),
                         [&o](const FieldPlace& p) { return p.ordinals == o; }))
            return "a field record with the ordinals " + std::to_string(o.line) + " and " +
                   std::to_string(o.field) + ", which no field of the rows has";
        FieldSourceRecord record = field;
        // Of the parts in the table none is a Digit at present, so this refuses nothing yet; it
        // takes effect when a part of another kind is added.
        for (const auto& part : fieldParts)
            if (auto problem = kindProblem(part.kind, fieldKeyText(o, part.name),
                                           withoutTrailingSpaces(view(part.value(record)))))
                return problem;
    }
    for (const auto& entry : file.attributes) {
        const FieldOrdinals& o = entry.first;
        const FieldAttributes& attributes = entry.second;
        const std::string field = "the attributes of the field with the ordinals " +
                                  std::to_string(o.line) + " and " + std::to_string(o.field);
        if (!ordinalInRange(o.line) || !ordinalInRange(o.field))
            return field + " (a form file holds 1 to 99)";
        if (std::none_of(places.begin(), places.end(),
                         [&o](const FieldPlace& p) { return p.ordinals == o; }))
            return field + ", which no field of the rows has";
        // Empty attributes would give no line at all, and after reading the entry would be gone,
        // so the two forms would differ.
        if (attributes.empty()) return field + " are empty";
        // Read back by their own parser as they are, with nothing lost at a line's end.
        const AttributesParse parse = parseAttributes(formatAttributes(attributes));
        if (!parse.ok() || !(parse.attributes == attributes))
            return field + " do not read back as they are";
        // Checked apart from the comparison above because the loss happens elsewhere: writeValue
        // and readLine both drop the spaces at the end of a line.
        for (const AttributeLine& line : attributeLines(attributes))
            if (line.value.back() == ' ')
                return field + ": the " + std::string(line.name) +
                       " ends in a space, which a form file does not keep";
    }
    return std::nullopt;
}

// One row with text in column 81 or beyond makes it Report; text that ends in column 80 is still
// Screen. Spaces do not count, so a form of blank rows gives Screen.
ScreenMode narrowestMode(const FormRecord& form) {
    for (const auto& row : form.lines)
        if (withoutTrailingSpaces(row.view()).size() > screenColumns) return ScreenMode::Report;
    return ScreenMode::Screen;
}

// Looks at the start alone and accepts a version number this program cannot read, so that such a
// file can still go to parseFormFile and get the message about its version. A true result does not
// mean that the file will read.
bool looksLikeFormFile(std::string_view text) {
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    return text.starts_with(headerStart);
}

} // namespace korvante
