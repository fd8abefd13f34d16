#include "core/quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace korvante {
namespace {

// Each name as a message starts with it and as a sentence quotes it: plain names as they are,
// others as the shell reads them back, never a control byte.
TEST(Quoting, NamesAsMessagesShowThem) {
    struct Case {
        std::string name;
        std::string shown;
        std::string quoted;
    };
    const Case cases[] = {
        {"FORMIN.DAT", "FORMIN.DAT", "'FORMIN.DAT'"},
        {"dir/cust-1.kform", "dir/cust-1.kform", "'dir/cust-1.kform'"},
        {"K\xC3\x96LN.txt", "K\xC3\x96LN.txt", "'K\xC3\x96LN.txt'"}, // printable UTF-8 stays
        {"my file", "'my file'", "'my file'"},
        {"it's", "'it'\\''s'", "'it'\\''s'"},
        {"", "''", "''"},
        {"a\nb", "$'a\\nb'", "$'a\\nb'"},
        {"\x1b[31mred", "$'\\x1B[31mred'", "$'\\x1B[31mred'"},
        {"tab\there", "$'tab\\there'", "$'tab\\there'"},
        {"back\\slash\x7f", "$'back\\\\slash\\x7F'", "$'back\\\\slash\\x7F'"},
        {"bad\xff", "$'bad\\xFF'", "$'bad\\xFF'"},               // not UTF-8
        {"csi\xC2\x9B", "$'csi\\xC2\\x9B'", "$'csi\\xC2\\x9B'"}, // a C1 control in UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownName(c.name), c.shown);
        EXPECT_EQ(quotedName(c.name), c.quoted);
    }
}

TEST(Quoting, MessagesKeepNoControlByte) {
    EXPECT_EQ(withoutControls("plain text: \xC3\x96 stays"), "plain text: \xC3\x96 stays");
    EXPECT_EQ(withoutControls("a\nb\rc\x1b[2J\x7f\xff"), "a\\x0Ab\\x0Dc\\x1B[2J\\x7F\\xFF");
}

} // namespace
} // namespace korvante
