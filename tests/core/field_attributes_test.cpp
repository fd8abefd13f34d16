/*
 * Checks that field attributes survive the way into their text form and back, that faulty text is
 * refused with its line and reason, and that decimals are compared by value. formatAttributes
 * writes one "name: value" line for each attribute that is set, and parseAttributes reads such
 * lines back. One fixed example pins the exact text, and random ones test combinations of
 * attributes. The last test sets and clears single attributes by name, without the text form.
 */
#include "core/field_attributes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korvante {
namespace {

TEST(FieldAttributes, TextFormRoundTripsEveryAttribute) {
    FieldAttributes a;
    // Colour 4 is written by its name, red, while 12 is written as a number because names exist
    // for eight colours, the ones listed in the error text further down.
    a.foreground = 4;
    a.background = 12;
    a.highlight = a.lowlight = a.reverse = a.blink = a.underline = true;
    a.required = a.full = a.uppercase = a.secure = true;
    a.minimum = "-12.5";
    a.maximum = "900";
    a.values = {"NY", "LA", "SAN JOSE"};
    a.message = "Say \"yes\", please";
    // The help text holds ": " and a comma itself and must come back whole: a line is divided at
    // its first ": ", and commas separate entries in values but not here.
    a.help = "The city: NY, LA or SAN JOSE";
    a.defaultValue = "NY";
    const std::string text = formatAttributes(a);
    EXPECT_EQ(text, "foreground: red\nbackground: 12\nhighlight: yes\nlowlight: yes\n"
                    "reverse: yes\nblink: yes\nunderline: yes\nrequired: yes\nfull: yes\n"
                    "uppercase: yes\nsecure: yes\nmin: -12.5\nmax: 900\n"
                    "values: NY, LA, SAN JOSE\nmessage: Say \"yes\", please\n"
                    "help: The city: NY, LA or SAN JOSE\ndefault: NY\n");
    const AttributesParse back = parseAttributes(text);
    ASSERT_TRUE(back.ok()) << back.line << ": " << back.error;
    EXPECT_EQ(back.attributes, a);
    // Attributes that are not set get no line, so the default attributes and the empty text stand
    // for each other.
    EXPECT_EQ(formatAttributes(FieldAttributes{}), "");
    EXPECT_TRUE(parseAttributes("").attributes.empty());
}

TEST(FieldAttributes, RandomAttributesRoundTrip) {
    // The fixed seed gives the same draws on each run, so a failure can be repeated.
    std::mt19937 random(24);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 500; ++i) {
        FieldAttributes a;
        if (pick(2)) a.foreground = pick(kMaxColourNumber + 1);
        if (pick(2)) a.background = pick(8);
        for (bool* flag : {&a.highlight, &a.lowlight, &a.reverse, &a.blink, &a.underline,
                           &a.required, &a.full, &a.uppercase, &a.secure})
            *flag = pick(2) == 1;
        if (pick(2)) a.minimum = (pick(2) ? "-" : "") + std::to_string(pick(100000));
        if (pick(2)) a.maximum = std::to_string(pick(1000)) + "." + std::to_string(pick(100));
        // Counts down from at most 3, which keeps the values distinct, such as V3, V2, V1. A
        // repeated value would be refused by the parser.
        for (int v = pick(4); v > 0; --v) a.values.push_back("V" + std::to_string(v));
        // The length runs from 0 to 76, the longest message that is accepted. With length 0 the
        // message is empty, the same as not set.
        if (pick(2)) a.message = std::string(static_cast<std::size_t>(pick(77)), 'm');
        if (pick(2)) a.help = "help " + std::to_string(i);
        if (pick(2)) a.defaultValue = "D" + std::to_string(pick(10));
        const AttributesParse back = parseAttributes(formatAttributes(a));
        ASSERT_TRUE(back.ok()) << formatAttributes(a) << back.error;
        ASSERT_EQ(back.attributes, a) << formatAttributes(a);
    }
}

TEST(FieldAttributes, BadTextIsRefusedWithItsLineAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* error;
    };
    // One character over the limit of 76. The string has a name because its case keeps no more
    // than the c_str() pointer, which must stay valid through the loop.
    static const std::string longMessage = "message: " + std::string(77, 'x') + "\n";
    // Each text has a single fault. For a name given twice the line is that of the second one,
    // hence 2. A missing blank after the colon is a fault of form, while "required: " has the
    // right form but no value.
    const Case cases[] = {
        {"colour: red\n", 1, "is not an attribute (colour)"},
        {"required: yes\nrequired: yes\n", 2, "required is given twice"},
        {"required:yes\n", 1, "not \"name: value\""},
        {"required: \n", 1, "required has no value"},
        {"required: y\n", 1, "required is neither yes nor no"},
        {"foreground: pink\n", 1,
         "foreground is not a colour (black, blue, green, cyan, red, magenta, yellow, white or "
         "a number)"},
        {"foreground: 100\n", 1,
         "foreground is not a colour (black, blue, green, cyan, red, magenta, yellow, white or "
         "a number)"},
        {"min: 1e3\n", 1, "min is not a number (digits, a minus first, a point between digits)"},
        {"max: .5\n", 1, "max is not a number (digits, a minus first, a point between digits)"},
        {"max: +5\n", 1, "max is not a number (digits, a minus first, a point between digits)"},
        {"min: 1234567890123456789\n", 1,
         "min is not a number (digits, a minus first, a point between digits)"},
        {"values: A,,B\n", 1, "values has an empty value in its list"},
        {"values: A, B, A\n", 1, "values lists A twice"},
        {"help: a\tb\n", 1, "help holds a control character"},
        {longMessage.c_str(), 1, "message longer than 76 characters"},
        {"help: fine", 1, "the last line has no line end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AttributesParse parse = parseAttributes(c.text);
        EXPECT_EQ(parse.error, c.error);
        EXPECT_EQ(parse.line, c.line);
    }
}

TEST(FieldAttributes, DecimalsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Comparing as strings would put "10" before "5" and tell "0.5" from "0.50". Leading zeros,
    // trailing zeros and the sign of zero must not count.
    const Case cases[] = {
        {"5", "10", -1},     {"-5", "-10", 1},    {"0.5", "0.50", 0},
        {"007", "7", 0},     {"-0", "0", 0},      {"-0.1", "0", -1},
        {"1.05", "1.5", -1}, {"99.9", "100", -1}, {"-100", "-99.9", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareDecimal(c.a, c.b), c.order) << c.a << " " << c.b;
        // Swapping the operands must negate the result exactly, and equal values must stay 0.
        EXPECT_EQ(compareDecimal(c.b, c.a), -c.order) << c.b << " " << c.a;
    }
}

TEST(FieldAttributes, SettingAnEmptyValueClears) {
    FieldAttributes a;
    for (auto [name, value] : {std::pair{"foreground", "blue"},
                               {"secure", "yes"},
                               {"min", "3"},
                               {"values", "A"},
                               {"help", "h"}}) {
        ASSERT_EQ(setAttribute(a, name, value), std::nullopt) << name;
        EXPECT_EQ(attributeValue(a, name), value);
        // Here an empty value clears the attribute and is no error, unlike in the text form, where
        // "required: " is refused.
        ASSERT_EQ(setAttribute(a, name, ""), std::nullopt) << name;
    }
    // Holds only if each clearing above left nothing behind, the yes/no attribute and the list
    // included.
    EXPECT_TRUE(a.empty());
}

} // namespace
} // namespace korvante
