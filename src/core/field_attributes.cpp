/*
 * Turns the attributes of a field into text and back, and checks each value on the way in.
 * attributeValue and setAttribute are the two directions for a single name; formatAttributes and
 * parseAttributes build the whole text form on them, line by line. The setters return a reason on
 * refusal and leave the target as it was, and an empty string stands for "not set" throughout.
 * Minimum and maximum stay text, so compareDecimal works on digits and neither rounds nor
 * overflows.
 */
#include "core/field_attributes.h"

#include <algorithm>
#include <cstddef>

namespace korvante {

namespace {

// Only the space character is removed. A tab stays in the text, where textProblem then refuses it
// as a control character.
std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The test for empty text is needed because all_of is true for an empty range.
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text attribute holds no control characters (a line of the form file, a COBOL literal).
std::optional<std::string> textProblem(std::string_view text) {
    // The length is counted in bytes, not in characters as displayed.
    if (text.size() > kMaxAttributeText)
        return "longer than " + std::to_string(kMaxAttributeText) + " characters";
    // Taken as unsigned char, so that bytes from 0x80 up do not turn negative and pass for control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return std::string("holds a control character");
    return std::nullopt;
}

// Names must match exactly, in small letters. A number is at most two digits, which keeps it
// within 0 to 99 and std::stoi from failing: "12" is kept as 12, "07" becomes 7 and is written
// back as "white", and "100" is refused.
std::optional<std::string> setColour(std::optional<int>& colour, std::string_view value) {
    for (int i = 0; i < 8; ++i)
        if (value == kCobolColours[i]) {
            colour = i;
            return std::nullopt;
        }
    if (isDigits(value) && value.size() <= 2) {
        colour = std::stoi(std::string(value));
        return std::nullopt;
    }
    return std::string("is not a colour (black, blue, green, cyan, red, magenta, yellow, white "
                       "or a number)");
}

// A "no" is accepted but leaves no trace in the text form, because flagText gives an empty string
// for false.
std::optional<std::string> setFlag(bool& flag, std::string_view value) {
    if (value == "yes" || value == "no") {
        flag = value == "yes";
        return std::nullopt;
    }
    return std::string("is neither yes nor no");
}

// The number is kept as it was spelled, so "007" stays "007"; compareDecimal disregards such
// zeros.
std::optional<std::string> setNumber(std::string& number, std::string_view value) {
    if (!isDecimalNumber(value))
        return std::string("is not a number (digits, a minus first, a point between digits)");
    number = std::string(value);
    return std::nullopt;
}

std::optional<std::string> setText(std::string& text, std::string_view value) {
    if (auto problem = textProblem(value)) return problem;
    text = std::string(value);
    return std::nullopt;
}

// Builds the list aside and moves it in only when every item has passed, so a bad item leaves the
// old values standing.
std::optional<std::string> setValues(std::vector<std::string>& values, std::string_view value) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // The loop also runs when start equals the size, which catches a comma at the end: in "A," the
    // second round starts at 2, finds an empty item and refuses the list. In "A, B" the last item
    // ends at 4, start becomes 5 and the loop stops.
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view item = trimSpaces(value.substr(start, comma - start));
        if (item.empty()) return std::string("has an empty value in its list");
        if (auto problem = textProblem(item)) return "has a value " + *problem;
        if (std::find(list.begin(), list.end(), item) != list.end())
            return "lists " + std::string(item) + " twice";
        list.emplace_back(item);
        start = comma + 1;
    }
    values = std::move(list);
    return std::nullopt;
}

std::string flagText(bool flag) {
    return flag ? "yes" : "";
}

// Black is number 0 and still counts as set, so the test is on the optional and not on the number.
std::string colourValue(const std::optional<int>& colour) {
    return colour ? colourText(*colour) : "";
}

// The space after each comma is trimmed again by setValues, so a joined list reads back as the
// same values.
std::string joinValues(const std::vector<std::string>& values) {
    std::string joined;
    for (const auto& v : values) joined += (joined.empty() ? "" : ", ") + v;
    return joined;
}

// Digits without the sign, split at the point, leading and trailing zeros removed.
struct DecimalParts {
    bool negative;
    std::string integer;
    std::string fraction;
};

// Brings equal numbers to equal parts: "-012.50" gives negative, "12" and "5", and "0.0" gives two
// empty strings. compareMagnitude relies on the zeros being gone.
DecimalParts partsOf(std::string_view text) {
    DecimalParts p{!text.empty() && text.front() == '-', {}, {}};
    if (p.negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string_view integer = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    p.integer = integer;
    p.fraction = fraction;
    if (p.integer.empty() && p.fraction.empty()) p.negative = false; // -0 is 0
    return p;
}

int compareMagnitude(const DecimalParts& a, const DecimalParts& b) {
    // Without leading zeros the longer integer is the larger, so 10 is above 9 although "9" sorts
    // after "10" as text.
    if (a.integer.size() != b.integer.size()) return a.integer.size() < b.integer.size() ? -1 : 1;
    if (int c = a.integer.compare(b.integer); c != 0) return c < 0 ? -1 : 1;
    // Fractions line up at the point, so text order is number order: "5" is above "25", as 0.5 is
    // above 0.25.
    if (int c = a.fraction.compare(b.fraction); c != 0) return c < 0 ? -1 : 1;
    return 0;
}

} // namespace

std::string colourText(int colour) {
    return colour >= 0 && colour < 8 ? kCobolColours[colour] : std::to_string(colour);
}

bool isDecimalNumber(std::string_view text) {
    // This limit covers the whole text, so the two 18-digit limits below cannot both be used up:
    // with a minus and a point, 18 digits remain for both sides together.
    if (text.size() > kMaxNumberText) return false;
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    // At least one digit is needed on each side of a point, so ".5" and "5." are refused, and so
    // is a leading plus.
    if (!isDigits(integer) || integer.size() > 18) return false;
    if (point == std::string_view::npos) return true;
    const std::string_view fraction = text.substr(point + 1);
    return isDigits(fraction) && fraction.size() <= 18;
}

int compareDecimal(std::string_view a, std::string_view b) {
    const DecimalParts pa = partsOf(a);
    const DecimalParts pb = partsOf(b);
    if (pa.negative != pb.negative) return pa.negative ? -1 : 1;
    const int magnitude = compareMagnitude(pa, pb);
    // Among negative numbers the larger magnitude is the lower number: -12 against -5 has
    // magnitude 1 and gives -1.
    return pa.negative ? -magnitude : magnitude;
}

std::string attributeValue(const FieldAttributes& a, std::string_view name) {
    if (name == "foreground") return colourValue(a.foreground);
    if (name == "background") return colourValue(a.background);
    if (name == "highlight") return flagText(a.highlight);
    if (name == "lowlight") return flagText(a.lowlight);
    if (name == "reverse") return flagText(a.reverse);
    if (name == "blink") return flagText(a.blink);
    if (name == "underline") return flagText(a.underline);
    if (name == "required") return flagText(a.required);
    if (name == "full") return flagText(a.full);
    if (name == "uppercase") return flagText(a.uppercase);
    if (name == "secure") return flagText(a.secure);
    if (name == "min") return a.minimum;
    if (name == "max") return a.maximum;
    if (name == "values") return joinValues(a.values);
    if (name == "message") return a.message;
    if (name == "help") return a.help;
    if (name == "default") return a.defaultValue;
    // An unknown name gives the same empty string as an attribute that is not set.
    return "";
}

std::optional<std::string> setAttribute(FieldAttributes& a, std::string_view name,
                                        std::string_view value) {
    const bool clear = value.empty();
    if (name == "foreground" || name == "background") {
        std::optional<int>& colour = name == "foreground" ? a.foreground : a.background;
        if (clear) {
            colour.reset();
            return std::nullopt;
        }
        return setColour(colour, value);
    }
    struct Flag {
        std::string_view name;
        bool FieldAttributes::*member;
    };
    // A new flag needs its row here, its line in attributeValue and its name in kAttributeNames,
    // or it cannot be both set and written.
    static constexpr Flag flags[] = {
        {"highlight", &FieldAttributes::highlight}, {"lowlight", &FieldAttributes::lowlight},
        {"reverse", &FieldAttributes::reverse},     {"blink", &FieldAttributes::blink},
        {"underline", &FieldAttributes::underline}, {"required", &FieldAttributes::required},
        {"full", &FieldAttributes::full},           {"uppercase", &FieldAttributes::uppercase},
        {"secure", &FieldAttributes::secure},
    };
    for (const Flag& f : flags)
        if (name == f.name) {
            if (clear) {
                a.*f.member = false;
                return std::nullopt;
            }
            return setFlag(a.*f.member, value);
        }
    if (name == "min" || name == "max") {
        std::string& number = name == "min" ? a.minimum : a.maximum;
        if (clear) {
            number.clear();
            return std::nullopt;
        }
        return setNumber(number, value);
    }
    if (name == "values") {
        if (clear) {
            a.values.clear();
            return std::nullopt;
        }
        return setValues(a.values, value);
    }
    // These three need no branch for clearing, since setText accepts an empty value and stores it.
    if (name == "message") return setText(a.message, value);
    if (name == "help") return setText(a.help, value);
    if (name == "default") return setText(a.defaultValue, value);
    // parseAttributes recognises this reason by its first words, so the two wordings must change
    // together.
    return "is not an attribute (" + std::string(name) + ")";
}

std::vector<AttributeLine> attributeLines(const FieldAttributes& attributes) {
    std::vector<AttributeLine> lines;
    for (std::string_view name : kAttributeNames)
        if (std::string value = attributeValue(attributes, name); !value.empty())
            lines.push_back({name, std::move(value)});
    return lines;
}

std::string formatAttributes(const FieldAttributes& attributes) {
    std::string text;
    for (const AttributeLine& line : attributeLines(attributes))
        text += std::string(line.name) + ": " + line.value + "\n";
    return text;
}

// Stops at the first fault; the attributes of the lines before it stay in the result, so ok() must
// be asked before they are used. Empty text is read as no attributes.
AttributesParse parseAttributes(std::string_view text) {
    AttributesParse parse;
    std::vector<std::string_view> seen;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            parse.error = "the last line has no line end";
            parse.line = number;
            return parse;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        auto fail = [&](std::string reason) {
            parse.error = std::move(reason);
            parse.line = number;
            return parse;
        };
        // Only the first ": " divides the line, so "message: Note: full" has the value "Note:
        // full".
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return fail("not \"name: value\"");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 2);
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return fail(std::string(name) + " is given twice");
        // Refused here because setAttribute would take an empty value as a request to clear.
        if (value.empty()) return fail(std::string(name) + " has no value");
        if (auto problem = setAttribute(parse.attributes, name, value))
            return fail(name == "" || problem->starts_with("is not an attribute")
                            ? *problem
                            : std::string(name) + " " + *problem);
        seen.push_back(name);
    }
    return parse;
}

} // namespace korvante
