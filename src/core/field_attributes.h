#pragma once
// What a user can say about an input field beyond its picture: how it looks, how it is
// entered, what the program checks once it is taken, a help line and a default for a new
// record. Every attribute is optional; a field without any is exactly as it always was.
//
// The text form is one "name: value" line per attribute set, in a fixed order, read back
// strictly (an unknown name, a name given twice or a bad value is refused with its reason).
// The library stores it beside the field's record and the form file writes it with the field.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvante {

// The eight COBOL screen colours, by their numbers 0 to 7.
inline constexpr const char* kCobolColours[8] = {"black", "blue",    "green",  "cyan",
                                                 "red",   "magenta", "yellow", "white"};
// A colour number that is kept although it names no colour, so that the compile checks can
// say so: 0 to 99.
inline constexpr int kMaxColourNumber = 99;
// The longest help line, message, default and listed value (each one literal in the program,
// shown on line 24 or moved into a field of at most 80 positions).
inline constexpr std::size_t kMaxAttributeText = 76;
// The longest minimum or maximum: a sign, 18 digits and a decimal point.
inline constexpr std::size_t kMaxNumberText = 20;

struct FieldAttributes {
    // Look.
    std::optional<int> foreground; // 0 to kMaxColourNumber
    std::optional<int> background;
    bool highlight = false;
    bool lowlight = false;
    bool reverse = false;
    bool blink = false;
    bool underline = false;
    // Entry.
    bool required = false;  // not left empty
    bool full = false;      // every position typed
    bool uppercase = false; // letters taken as capitals
    bool secure = false;    // what is typed is not shown
    // Checks: a range for a number, a list for a text, and the message when one fails.
    std::string minimum; // a decimal number ("-12", "0.5"), or empty
    std::string maximum;
    std::vector<std::string> values;
    std::string message; // empty: a message naming the field and the rule
    // Help shown on line 24 while the field is entered, and the value of a new record.
    std::string help;
    std::string defaultValue;

    bool empty() const { return *this == FieldAttributes{}; }
    bool hasLook() const {
        return foreground || background || highlight || lowlight || reverse || blink || underline;
    }
    bool hasChecks() const {
        return required || full || !minimum.empty() || !maximum.empty() || !values.empty();
    }
    friend bool operator==(const FieldAttributes&, const FieldAttributes&) = default;
};

// The names of the attributes in the order of the text form.
inline constexpr std::string_view kAttributeNames[] = {
    "foreground", "background", "highlight", "lowlight",  "reverse", "blink",
    "underline",  "required",   "full",      "uppercase", "secure",  "min",
    "max",        "values",     "message",   "help",      "default",
};

// A colour's name (0 to 7) or its number (8 and above).
std::string colourText(int colour);

// True for a decimal number as the checks take it: an optional minus, 1 to 18 digits, and
// optionally a point with 1 to 18 more.
bool isDecimalNumber(std::string_view text);
// -1, 0 or 1 as a is below, equal to or above b; both must be decimal numbers.
int compareDecimal(std::string_view a, std::string_view b);

// The value of one attribute as the text form writes it; empty when it is not set.
std::string attributeValue(const FieldAttributes& attributes, std::string_view name);
// Sets one attribute from its text; the reason when the name is unknown or the value is bad
// (nothing is changed then). An empty value clears the attribute.
[[nodiscard]] std::optional<std::string>
setAttribute(FieldAttributes& attributes, std::string_view name, std::string_view value);

// The attributes set, one {name, value} per line, in the order of kAttributeNames.
struct AttributeLine {
    std::string_view name;
    std::string value;
};
std::vector<AttributeLine> attributeLines(const FieldAttributes& attributes);

// The whole text form: "name: value\n" for each attribute set; empty for none.
std::string formatAttributes(const FieldAttributes& attributes);

struct AttributesParse {
    FieldAttributes attributes;
    std::string error; // empty when the text was read whole
    int line = 0;      // the line (from 1) of the error
    bool ok() const { return error.empty(); }
};
// Reads the text form strictly: every line "name: value" with a known name, once.
[[nodiscard]] AttributesParse parseAttributes(std::string_view text);

} // namespace korvante
