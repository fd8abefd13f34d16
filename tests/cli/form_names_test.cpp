// Form names on the command line and as file names: every name, whatever its bytes, is
// written in a form that reads back as the same name.

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>

#include "cli/form_names.h"

namespace korvante::cli {
namespace {

FormName bytesName(std::string_view bytes) {
    return FormName(bytes);
}

TEST(CommandLineName, WrittenAsListPrintsIt) {
    const struct {
        std::string name;
        std::string written;
    } cases[] = {
        {"CUST", "CUST"},
        {"CUST  ", "CUST"},
        {"MY FRM", "MY FRM"},
        {"  AB", "\\x20\\x20AB"},
        {" A B", "\\x20A B"},
        {"", "\\x20"},
        {"A\\B", "A\\\\B"},
        {"a/b.c", "a/b.c"},
        {std::string("A\0B", 3), "A\\x00B"},
        {"\x01\x7F\x1B", "\\x01\\x7F\\x1B"},
        {"K\x99LN", "K\\x99LN"},
        {"\xFF\xDB", "\\xFF\\xDB"},
        {"-X", "\\x2DX"},
        {"X-", "X-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(commandLineName(bytesName(c.name)), c.written);
        NameReading back = readCommandLineName(c.written);
        ASSERT_TRUE(back.name) << back.error;
        EXPECT_EQ(*back.name, bytesName(c.name));
    }
}

TEST(CommandLineName, ReadAsTypedOrAsBytes) {
    const struct {
        std::string argument;
        std::string name;
    } cases[] = {
        {"CUST      ", "CUST"},                   // padding beyond 6 is padding
        {"  AB", "  AB"},                         // leading spaces typed as they are
        {"", ""},                                 // six spaces
        {"K\xC3\x96LN", "K\x99LN"},               // UTF-8 of a code page 437 letter: its code
        {"\xE2\x94\x8C\xE2\x94\x80", "\xDA\xC4"}, // box drawing
        {"K\x99LN", "K\x99LN"},                   // not UTF-8: bytes
        {"\xE2\x82\xAC\x99", "\xE2\x82\xAC\x99"}, // not UTF-8 as a whole: bytes
        {"\\xC3\\x96", "\xC3\x96"},               // escapes are bytes, never decoded
        {"\\x4b\\x4C", "KL"},                     // either case of hexadecimal digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        NameReading back = readCommandLineName(c.argument);
        ASSERT_TRUE(back.name) << back.error;
        EXPECT_EQ(*back.name, bytesName(c.name));
    }
}

TEST(CommandLineName, BadArgumentsSayWhy) {
    const struct {
        std::string argument;
        std::string error;
    } cases[] = {
        {"ABCDEFG", "\"ABCDEFG\": a form name has at most 6 characters"},
        {"\\x41\\x42\\x43\\x44\\x45\\x46\\x47",
         "\"\\x41\\x42\\x43\\x44\\x45\\x46\\x47\": a form name has at most 6 characters"},
        {"A\\B", "\"A\\B\": a backslash in a form name is written \\\\ and a byte \\xHH"},
        {"A\\x4", "\"A\\x4\": a backslash in a form name is written \\\\ and a byte \\xHH"},
        {"A\\xZZ", "\"A\\xZZ\": a backslash in a form name is written \\\\ and a byte \\xHH"},
        {"\\", "\"\\\": a backslash in a form name is written \\\\ and a byte \\xHH"},
        // Valid UTF-8 with a character the painter could never type.
        {"\xE2\x82\xAC",
         "\"\xE2\x82\xAC\": \"\xE2\x82\xAC\" (U+20AC) is not a character of code page 437 (a "
         "byte is written \\xHH)"},
        {"A\\x41\xC4\x85",
         "\"A\\x41\xC4\x85\": \"\xC4\x85\" (U+0105) is not a character of code page 437 (a "
         "byte is written \\xHH)"},
        {"\xF0\x9F\x98\x80",
         "\"\xF0\x9F\x98\x80\": \"\xF0\x9F\x98\x80\" (U+1F600) is not a character of code "
         "page 437 (a byte is written \\xHH)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        NameReading back = readCommandLineName(c.argument);
        EXPECT_FALSE(back.name);
        EXPECT_EQ(back.error, c.error);
    }
}

TEST(FileNameOfForm, SafeForAnyName) {
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        {"CUST", "CUST"},         {"C-01_X", "C-01_X"}, {"-X", "%2DX"},
        {"cust", "%63%75%73%74"}, {"a/b", "%61%2F%62"}, {"..", "%2E%2E"},
        {"MY FRM", "MY%20FRM"},   {"", "%20"},          {std::string("\0\0", 2), "%00%00"},
        {"K\x99LN", "K%99LN"},    {"100%", "100%25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(fileNameOf(bytesName(c.name)), c.file);
        EXPECT_EQ(nameOfFileName(c.file), bytesName(c.name));
    }
    // Only the spelling fileNameOf gives stands for a name.
    for (const char* other : {"cust", "%2d", "CU%53T", "%20%20", "A.kform", "ABCDEFG", "%2", ""})
        EXPECT_FALSE(nameOfFileName(other)) << other;
}

// Random names of any bytes, many of them with spaces and letters of both cases.
TEST(FormNames, EveryNameRoundTripsAndNoTwoShareAFileName) {
    std::mt19937 random(20261223);
    const std::string alphabet = "AaBb  \\/.-_%0\x99\xFF";
    std::set<std::string> folded;
    std::set<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(6, ' ');
        for (char& b : bytes)
            b = random() % 2 ? alphabet[random() % alphabet.size()]
                             : static_cast<char>(random() % 256);
        const FormName name(bytes);
        SCOPED_TRACE(commandLineName(name));
        NameReading back = readCommandLineName(commandLineName(name));
        ASSERT_TRUE(back.name) << back.error;
        ASSERT_EQ(*back.name, name);
        const std::string file = fileNameOf(name);
        ASSERT_EQ(nameOfFileName(file), name);
        ASSERT_NE(file.front(), '-');
        ASSERT_NE(file.front(), '.');
        for (char c : commandLineName(name)) ASSERT_TRUE(c >= 0x20 && c <= 0x7E);
        ASSERT_NE(commandLineName(name).front(), '-');
        // A file system that ignores case must not see two names as one file.
        std::string lower;
        for (char c : file) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (names.insert(name.str()).second) {
            ASSERT_TRUE(folded.insert(lower).second) << file;
        }
    }
}

} // namespace
} // namespace korvante::cli
