/*
 * Checks the exact bytes that printerStream makes from a form's rows and line count: a form feed
 * and carriage return, then for each line from 3 up to the count a line feed, the text without
 * trailing blanks and a carriage return.
 */
#include "library/form_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/form_rows.h"

namespace korvante {
namespace {

using test_support::Rows;
using test_support::rowsWith;

TEST(PrinterStreamTest, BytesOfAPrintJob) {
    // 119 blanks and 13 letters fill all 132 columns.
    const std::string wide = std::string(119, ' ') + "ABCDEFGHIJKLM";
    struct Case {
        const char* what;
        Rows rows;
        // Number of the last line printed; with 2, only the opening two bytes remain.
        int lineCount;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"text, a blank line, indented text", rowsWith({{3, "ABC"}, {5, "  X"}}), 5,
         "\f\r\nABC\r\n\r\n  X\r"},
        {"empty form", rowsWith({}), 2, "\f\r"},
        {"blank lines between text lines", rowsWith({{3, "A"}, {6, "B  C   "}}), 6,
         "\f\r\nA\r\n\r\n\r\nB  C\r"},
        {"all 132 columns", rowsWith({{3, wide}}), 3, "\f\r\n" + wide + "\r"},
        {"lines 1, 2 and those below the line count are not printed",
         rowsWith({{1, "one"}, {2, "two"}, {3, "three"}, {5, "below"}}), 4, "\f\r\nthree\r\n\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(printerStream(c.rows, c.lineCount), c.expected) << c.what;
}

} // namespace
} // namespace korvante
