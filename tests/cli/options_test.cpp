/*
 * Checks how parseArguments sorts a command line into operands, option values, flags and a help
 * request, and how optionsHelp prints the same options. The tests share one table of options and
 * pass it to both functions. Each parsing case pairs an argument list with either the full result
 * or the exact error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace korvante::cli {
namespace {

// A letter of 0 means that the option has no short form, as the help lines for --report and
// --skeleton show.
const OptionSpec options[] = {
    {"output", 'o', true, "FILE", "write to FILE"},
    {"report", 0, false, "", "report mode"},
    {"skeleton", 0, true, "FILE", "the skeleton"},
};

TEST(Options, OptionsAndOperandsInAnyOrder) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> operands;
        std::string output; // "-" when not given
        bool report;
        bool help;
    } cases[] = {
        {{"CUST"}, {"CUST"}, "-", false, false},
        {{"CUST", "-o", "out"}, {"CUST"}, "out", false, false},
        {{"-oout", "CUST"}, {"CUST"}, "out", false, false},
        {{"--output=out", "CUST", "--report"}, {"CUST"}, "out", true, false},
        {{"--output", "-x", "CUST"}, {"CUST"}, "-x", false, false}, // a value may start with -
        {{"--output=", "CUST"}, {"CUST"}, "", false, false},
        {{"--", "-X", "--report"}, {"-X", "--report"}, "-", false, false},
        {{"-", "CUST"}, {"-", "CUST"}, "-", false, false},
        {{"CUST", "--help"}, {"CUST"}, "-", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ArgumentsParse parsed = parseArguments(c.args, options);
        ASSERT_TRUE(parsed.arguments) << parsed.error;
        EXPECT_EQ(parsed.arguments->operands, c.operands);
        // The "-" stands for an absent option, so that "--output=" with its empty value stays
        // distinct from no --output at all.
        EXPECT_EQ(parsed.arguments->value("output").value_or("-"), c.output);
        EXPECT_EQ(parsed.arguments->has("report"), c.report);
        EXPECT_EQ(parsed.arguments->help, c.help);
    }
}

TEST(Options, MistakesSayWhat) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--colour"}, "unknown option --colour"},
        {{"-x"}, "unknown option -x"},
        {{"--colour=red"}, "unknown option --colour"},
        {{"--report=yes"}, "--report takes no value"},
        {{"--report", "--report"}, "--report is given twice"},
        {{"-o", "a", "--output", "b"}, "--output is given twice"},
        {{"CUST", "-o"}, "-o needs FILE"},
        {{"--skeleton"}, "--skeleton needs FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ArgumentsParse parsed = parseArguments(c.args, options);
        EXPECT_FALSE(parsed.arguments);
        // A repeated option is named by its long form even when it was first given as -o, but one
        // that lacks its value is named as it was typed.
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(Options, HelpLinesAreAligned) {
    // Descriptions start two blanks after the longest left part: "-o, --output FILE" has 17
    // characters, so "--report" with its 8 is followed by 11 blanks.
    EXPECT_EQ(optionsHelp(options), "  -o, --output FILE  write to FILE\n"
                                    "  --report           report mode\n"
                                    "  --skeleton FILE    the skeleton\n");
}

} // namespace
} // namespace korvante::cli
