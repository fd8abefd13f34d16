#pragma once
// One generated line record: 80 columns, columns 1-6 always blank, text built from column 7
// by appending pieces. A piece that would run past column 80 is cut there, and from then on
// the line is full: no further piece is appended.

#include <string>
#include <string_view>

namespace korvante {

inline constexpr int lineWidth = 80;
inline constexpr int textStartColumn = 7;

class LineBuilder {
public:
    LineBuilder();

    // The text whole, spaces included.
    LineBuilder& literal(std::string_view text);
    // A fixed-width value whole, trailing spaces included (the same as a literal).
    LineBuilder& value(std::string_view value);
    // The value up to, not including, its first space.
    LineBuilder& trimmed(std::string_view value);
    // The value up to, not including, the first occurrence of delimiter.
    LineBuilder& upTo(std::string_view value, char delimiter);
    // A period, only when a column is still free.
    LineBuilder& periodIfRoom();
    // The text starting at column (7 to 80), for fixed-column layouts; appending goes on
    // after it.
    LineBuilder& placeAt(int column, std::string_view text);

    bool full() const { return full_; }
    // The column the next piece starts in (81 when the line is full to column 80).
    int nextColumn() const { return next_; }
    // The 80 characters of the line.
    const std::string& str() const { return line_; }

    // A line of 80 spaces.
    static std::string blank() { return std::string(lineWidth, ' '); }
    // A line holding text placed at column 7.
    static std::string at7(std::string_view text);

private:
    std::string line_;
    int next_ = textStartColumn;
    bool full_ = false;
};

// Eight or more of one character, such as a rule of dashes: written as VALUE ALL "c".
bool isLongRun(std::string_view text);

// The text as a COBOL literal. A quotation mark inside would end a literal in quotation marks
// early, so such a text goes between apostrophes; one holding both marks keeps the quotation
// marks and doubles those inside.
std::string quotedLiteral(std::string_view text);

} // namespace korvante
