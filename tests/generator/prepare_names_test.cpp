#include "generator/field_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvante {
namespace {

TEST(PrepareNames, SubscriptsAndCopylib) {
    struct Case {
        const char* stored;
        bool copylib;
        const char* fieldName;
        const char* dataName; // as held, up to 25 characters
        char delimiter;
        const char* screenName;
    };
    const std::vector<Case> cases = {
        {"AMT (I)", true, "AMTI", "AMT (I)~", '~', "PR-AMTI"},
        {"AMT (I)", false, "AMTI", "AMTI", ' ', "PR-AMTI"},
        {"CUST-AMT (WS-IX)", true, "CUST-AMTWS-IX", "CUST-AMT (WS-IX)~", '~', "PR-CUST-AMTWS-IX"},
        {"CUST-AMT (WS-IX)", false, "CUST-AMTWS-IX", "CUST-AMTWS-IX", ' ', "PR-CUST-AMTWS-IX"},
        {"AMT (01)", true, "AMT01", "AMT (01)~", '~', "PR-AMT01"},
        {"CUST-NAME", true, "CUST-NAME", "CUST-NAME", ' ', "PR-CUST-NAME"},
        {"CUST-NAME", false, "CUST-NAME", "CUST-NAME", ' ', "PR-CUST-NAME"},
        {"ABCDEFGHIJKLMNOPQR", true, "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR", ' ',
         "PR-ABCDEFGHIJKLMNOPQR"},
        // No closing parenthesis: the reference is the whole name.
        {"TOTAL-AMOUNT (IDX2", true, "TOTAL-AMOUNTIDX2", "TOTAL-AMOUNT (IDX2)~", '~',
         "PR-TOTAL-AMOUNTIDX2"},
        // A ")" before the pair ends the reference, which then holds no "(": no subscript.
        {"AMT) (I)", true, "AMT)~", "AMT)~", '~', "PR-AMT)~"},
        {"AMT) (I)", false, "AMT)~", "AMT)~", ' ', "PR-AMT)~"},
        {"X) Y (Z", true, "X)~", "X)~", '~', "PR-X)~"},
        // A "(" without a space before it is part of the name.
        {"AMT(I)", true, "AMT(I)", "AMT(I)", ' ', "PR-AMT(I)"},
        // The pair must start within the first 17 characters.
        {"ABCDEFGHIJKLMNOPQ (", true, "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ", ' ',
         "PR-ABCDEFGHIJKLMNOPQ"},
    };
    for (const auto& c : cases) {
        const FieldSource got = prepareNames(padded(c.stored, 18), "CM-", true, c.copylib);
        SCOPED_TRACE(std::string(c.stored) + (c.copylib ? " copylib" : " no copylib"));
        EXPECT_EQ(got.fieldName.str(), padded(c.fieldName, 18));
        EXPECT_EQ(got.dataName.str(), padded(c.dataName, 25));
        EXPECT_EQ(got.delimiter, c.delimiter);
        EXPECT_EQ(got.screenName.str(), padded(c.screenName, 21));
        EXPECT_EQ(got.preface.str(), padded("CM-", 9));
        EXPECT_TRUE(got.screenInput);
    }
    EXPECT_FALSE(prepareNames("N01-01", "", false, false).screenInput);
}

} // namespace
} // namespace korvante
