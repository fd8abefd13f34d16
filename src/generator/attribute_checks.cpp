/*
 * Finds attributes that cannot take effect on their field and words each problem as text to be
 * shown after the field's place. attributeProblems() walks the settled fields and asks
 * defaultRefusal() about each default; that function measures the default against the picture with
 * the small digit counters. Numbers stay decimal text throughout, so no rounding enters the
 * comparisons.
 */
#include "generator/attribute_checks.h"

#include <algorithm>

namespace korvante {

namespace {

bool numeric(const FormItem& item) {
    return item.kind == ItemKind::Numeric;
}

// The digits a numeric field holds before and after its point.
int integerDigits(const FormItem& item) {
    int n = 0;
    // Counts digit positions in the integer part and passes over editing characters: "ZZ,ZZ9" with
    // an integer length of 6 holds 5 digits.
    for (int i = 0; i < item.integerLength && i < item.length(); ++i)
        if (item.text[static_cast<std::size_t>(i)] == '9' ||
            item.text[static_cast<std::size_t>(i)] == 'Z')
            ++n;
    return n;
}

// Trailing zeros count: "1.50" has 2, so it does not fit a picture with one decimal place.
int fractionDigits(std::string_view number) {
    const std::size_t point = number.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

// Sign and leading zeros are left out: "-007.5" gives 1. "0.25" gives 0, so it fits a picture with
// no digits before the point.
int wholeDigits(std::string_view number) {
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    number = number.substr(0, number.find('.'));
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    return number == "0" ? 0 : static_cast<int>(number.size());
}

bool inList(const std::vector<std::string>& values, std::string_view value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

std::string defaultRefusal(const FormItem& item, const FieldAttributes& a) {
    const std::string& d = a.defaultValue;
    if (d.empty()) return "";
    if (!numeric(item) && static_cast<int>(d.size()) > item.length())
        return "is longer than the field (" + std::to_string(item.length()) + ")";
    if (numeric(item)) {
        // Comes first because the digit counts and comparisons below expect a well-formed number.
        if (!isDecimalNumber(d)) return "is not a number";
        if (wholeDigits(d) > integerDigits(item) || fractionDigits(d) > item.decimalPlaces)
            return "has more digits than the picture";
        if (d.front() == '-' && item.minusCount == 0) return "is negative; the picture has no sign";
        if (!a.minimum.empty() && compareDecimal(d, a.minimum) < 0)
            return "is below min " + a.minimum;
        if (!a.maximum.empty() && compareDecimal(d, a.maximum) > 0)
            return "is above max " + a.maximum;
        // Numbers end here; the list and the full check apply to text.
        return "";
    }
    if (!a.values.empty() && !inList(a.values, d)) return "is not in the list of values";
    if (a.full && static_cast<int>(d.size()) < item.length()) return "does not fill the field";
    return "";
}

std::vector<AttributeProblem> attributeProblems(std::span<const SettledField> fields,
                                                Dialect dialect) {
    std::vector<AttributeProblem> problems;
    for (const SettledField& f : fields) {
        const FieldAttributes& a = f.source.attributes;
        if (a.empty()) continue;
        // The problem stores the address of the caller's element, not of a copy, so the fields
        // must outlive the returned list.
        auto say = [&](std::string what) { problems.push_back({&f, std::move(what)}); };
        // A colour that is not set is passed over; 8 or more is reported.
        for (const auto& [name, colour] :
             {std::pair{"foreground", a.foreground}, std::pair{"background", a.background}})
            if (colour && *colour > 7)
                say(std::string(name) + " " + std::to_string(*colour) +
                    " is none of the eight colours (0 to 7)");
        if (a.highlight && a.lowlight)
            say("highlight and lowlight together: cobc takes one, highlight is written");
        if (!a.minimum.empty() && !a.maximum.empty() && compareDecimal(a.minimum, a.maximum) > 0)
            say("min " + a.minimum + " is above max " + a.maximum + ": no value is taken");
        if (!numeric(f.item) && (!a.minimum.empty() || !a.maximum.empty()))
            say("min and max are for numbers; the field is text and they are not checked");
        if (numeric(f.item) && !a.values.empty())
            say("a list of values is for text; the field is a number and it is not checked");
        if (numeric(f.item) && a.uppercase) say("uppercase is for text; the field is a number");
        if (const std::string refusal = defaultRefusal(f.item, a); !refusal.empty())
            say("the default " + a.defaultValue + " " + refusal);
        // GnuCOBOL 3.1.2's positional ACCEPT ... SECURE of a number shows each 0 typed, and
        // a value of zero as its zeros.
        if (dialect == Dialect::Classic && numeric(f.item) && a.secure && f.source.screenInput)
            say("secure: the classic entry shows a 0 typed and a number of zero; the screen "
                "dialect hides them");
        // The checks are written as part of the entry routine, so a field without one has nothing
        // to run them.
        if (!f.source.screenInput && a.hasChecks())
            say("the field is not entered: its checks are not made");
    }
    return problems;
}

} // namespace korvante
