// The screen dialect takes numbers as people type them: a table of pictures and typed texts,
// run against the compiled program of a small form for each picture. Each text is typed into
// a new record; the field then shows the value edited by its picture, or, for a text the
// picture cannot hold, line 24 says why while the cursor stays in the field. Every record is
// read back after a restart, Enter through it changes nothing, and it is read back again.
#include <string>
#include <vector>

#include "e2e/form_programs.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

struct Typed {
    std::string text;  // typed into the empty field, then Enter
    std::string shown; // what the field shows once taken; empty when refused
    std::string why;   // the message of a refused text, after "Sales: "
};

struct PictureCases {
    std::string picture;
    std::string zero; // the field showing 0, as a refused text cleared and taken leaves it
    std::vector<Typed> cases;
};

const std::vector<PictureCases> table = {
    {"999999",
     "000000",
     {{"42", "000042", ""},
      {"999999", "999999", ""},
      {"1,234", "001234", ""},
      {"", "000000", ""},
      {"-5", "", "takes no sign"},
      {"1.5", "", "no digits after the point"},
      {"12a", "", "not a number"}}},
    {"ZZZ9",
     "   0",
     {{"638", " 638", ""},
      {" 7 ", "   7", ""},
      {"1.0", "   1", ""},
      {"9999", "9999", ""},
      {"0", "   0", ""}}},
    {"ZZZ99", "   00", {{"47", "   47", ""}, {"12345", "12345", ""}, {"+1", "", "takes no sign"}}},
    {"Z,ZZ9",
     "    0",
     {{"4,542", "4,542", ""},
      {"4542", "4,542", ""},
      {"45,42", "4,542", ""},
      {"12345", "", "at most 4 digits before the point"}}},
    {"ZZ,ZZ9.99",
     "     0.00",
     {{"12345.67", "12,345.67", ""},
      {".5", "     0.50", ""},
      {"99,999.99", "99,999.99", ""},
      {"123456", "", "at most 5 digits before the point"},
      {"1.234", "", "at most 2 digits after the point"},
      {"1.2.3", "", "not a number"},
      {"-1", "", "takes no sign"}}},
    {"ZZZ,ZZ9.99-",
     "      0.00 ",
     {{"1,234.5-", "  1,234.50-", ""},
      {"-99", "     99.00-", ""},
      {"+5", "      5.00 ", ""},
      {" - 3 ", "      3.00-", ""},
      {"999999.99", "999,999.99 ", ""},
      {"1-2", "", "not a number"},
      {"--1", "", "not a number"}}},
    {"ZZZZ.ZZ-",
     "        ",
     {{".86", "    .86 ", ""},
      {"12.5-", "  12.50-", ""},
      {"9999.99", "9999.99 ", ""},
      {"12345", "", "at most 4 digits before the point"},
      {"1.2.", "", "not a number"}}},
    {"9.99-",
     "0.00 ",
     {{"-0.5", "0.50-", ""},
      {"1", "1.00 ", ""},
      {"10", "", "at most 1 digit before the point"},
      {"1.555", "", "at most 2 digits after the point"}}},
    {"ZZZZ.ZZZ-",
     "         ",
     {{"1.5", "   1.500 ", ""}, {"-.001", "    .001-", ""}, {"abc", "", "not a number"}}},
    {"999.99",
     "000.00",
     {{"1.5", "001.50", ""},
      {"999.99", "999.99", ""},
      {"-1", "", "takes no sign"},
      {"1.001", "", "at most 2 digits after the point"}}},
};

void PrintTo(const PictureCases& p, std::ostream* os) {
    *os << p.picture;
}

constexpr int keyColumn = 7;
constexpr int salesColumn = 9;

std::string keyOf(std::size_t i) {
    return "K" + std::to_string(10 + i);
}

class TypedNumbers : public ::testing::TestWithParam<PictureCases> {};

TEST_P(TypedNumbers, ShownEditedOnceTakenRefusedWithTheReasonReadBackAfterARestart) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const PictureCases& p = GetParam();
    const test_support::ScratchDir dirScratch("korv-numbers-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(buildFormProgram(dir, "ITEM", {" Key  XXXX", " Sales  " + p.picture, " Note XX"},
                               Dialect::Screen),
              "");
    const fs::path program = dir / "screen";
    const int width = static_cast<int>(p.picture.size());
    // What each record holds once typed: the value shown, or 0 for a refused text.
    std::vector<std::string> stored;
    {
        TmuxSession s(compiledProgram(program));
        ASSERT_TRUE(s.started()) << s.startError();
        for (std::size_t i = 0; i < p.cases.size(); ++i) {
            const Typed& c = p.cases[i];
            SCOPED_TRACE("typed \"" + c.text + "\"");
            ASSERT_TRUE(s.waitForCursor(1, keyColumn)) << s.screenDump();
            s.sendText(keyOf(i));
            s.sendKeys("Enter");
            ASSERT_TRUE(s.waitForCursor(2, salesColumn)) << s.screenDump();
            EXPECT_EQ(TmuxSession::cells(s.capture()[1], salesColumn, width),
                      std::string(width, ' '))
                << "a new record's number field opens empty\n"
                << s.screenDump();
            // A field typed full is taken as by Enter.
            if (!c.text.empty()) s.sendText(c.text);
            if (static_cast<int>(c.text.size()) < width) s.sendKeys("Enter");
            if (c.shown.empty()) {
                const std::string message = "Sales: " + c.why;
                ASSERT_TRUE(s.waitFor(24, 1, message)) << s.screenDump();
                EXPECT_EQ(s.capture()[23], at(1, message));
                const auto [line, column] = s.cursor();
                EXPECT_EQ(line, 2) << s.screenDump();
                EXPECT_TRUE(column >= salesColumn && column <= salesColumn + width)
                    << s.screenDump();
                EXPECT_EQ(TmuxSession::cells(s.capture()[1], salesColumn, width),
                          c.text +
                              std::string(static_cast<std::size_t>(width) - c.text.size(), ' '))
                    << "what was typed stays\n"
                    << s.screenDump();
                // Cleared and taken: empty is zero, and the message goes.
                s.sendKeys("Home");
                for (int n = 0; n < width; ++n) s.sendKeys("DC");
                s.sendKeys("Enter");
                ASSERT_TRUE(s.waitForCursor(3, 7)) << s.screenDump();
                EXPECT_EQ(s.capture()[23], std::string(80, ' ')) << s.screenDump();
                stored.push_back(p.zero);
            } else {
                ASSERT_TRUE(s.waitForCursor(3, 7)) << s.screenDump();
                stored.push_back(c.shown);
            }
            EXPECT_EQ(TmuxSession::cells(s.capture()[1], salesColumn, width), stored.back())
                << s.screenDump();
            s.sendKeys("Enter");
            ASSERT_TRUE(s.waitFor(22, 1, helpLine(static_cast<int>(i + 1)).substr(0, 66)))
                << s.screenDump();
        }
        s.sendKeys("Escape");
        ASSERT_EQ(s.waitForExit(), 0) << s.screenDump();
    }
    TmuxSession s(compiledProgram(program));
    ASSERT_TRUE(s.started()) << s.startError();
    for (int round = 0; round < 2; ++round) {
        // The first round also takes every record again with Enter through its fields.
        for (std::size_t i = 0; i < p.cases.size(); ++i) {
            SCOPED_TRACE("record of \"" + p.cases[i].text + "\", round " + std::to_string(round));
            ASSERT_TRUE(s.waitForCursor(1, keyColumn)) << s.screenDump();
            s.sendText(keyOf(i));
            s.sendKeys("Enter");
            ASSERT_TRUE(s.waitFor(2, salesColumn, stored[i])) << s.screenDump();
            ASSERT_TRUE(s.waitForCursor(2, salesColumn)) << s.screenDump();
            s.sendKeys(round == 0 ? "Enter Enter" : "Escape");
        }
    }
    ASSERT_TRUE(s.waitForCursor(1, keyColumn)) << s.screenDump();
    s.sendKeys("Escape");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Pictures, TypedNumbers, ::testing::ValuesIn(table), [](const auto& param) {
    std::string name;
    for (char c : param.param.picture)
        name += c == '9' ? "9" : c == 'Z' ? "Z" : c == '.' ? "p" : c == ',' ? "c" : "m";
    return name;
});

} // namespace
} // namespace korvante::e2e
