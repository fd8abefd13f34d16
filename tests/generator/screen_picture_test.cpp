// Which painted numeric pictures GnuCOBOL takes, by rule and against cobc itself, and the
// picture a field gets on the screen of the screen dialect.
#include "generator/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "support/cobc.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

TEST(ScreenPicture, PicturesByRule) {
    const std::string nines38(38, '9');
    const std::pair<std::string, bool> cases[] = {
        {"9", true},
        {"Z", true},
        {"999999", true},
        {"ZZZZ.ZZ-", true},
        {"ZZZ,ZZ9.99-", true},
        {"9,999", true},
        {"9-", true}, // a sign at the end
        {"99-99", false},
        {"9--", false},
        {"9--.9", false},
        {"9.9.9", false}, // one point at most
        {"9Z", false},    // Z after 9 before the point
        {"Z9.Z", false},  // Z behind the point with a 9
        {"9.Z", false},
        {"Z.Z9", false},
        {"Z.Z", true},
        {"Z.9", true},
        {"ZZ.ZZ-", true},
        {"9.", true}, // commas and a point may stand anywhere after the first character
        {"9.,", true},
        {"9,,", true},
        {"Z,.", true},
        {nines38, true}, // GnuCOBOL's limit for a plain numeric item
        {nines38 + "9", false},
        {nines38 + "9-", true}, // an edited picture has no such limit
        {"", false},
        {"-9", false},
        {".9", false},
        {"9X", false},
        {"X", false},
    };
    for (const auto& [picture, compiles] : cases)
        EXPECT_EQ(pictureCompiles(picture), compiles) << "[" << picture << "]";
}

FormItem numeric(const std::string& picture) {
    FormItem f;
    f.kind = ItemKind::Numeric;
    f.text = picture;
    return f;
}

TEST(ScreenPicture, ThePictureOnTheScreen) {
    std::string commas = "Z";
    for (int i = 0; i < 30; ++i) commas += ",Z";
    FormItem name;
    name.kind = ItemKind::Alphanumeric;
    name.text = std::string(45, 'X');
    struct Case {
        FormItem field;
        std::string picture;
        bool alphanumeric;
    };
    const Case cases[] = {
        {name, "X(45)", true},
        {numeric("ZZZZ.ZZ-"), "ZZZZ.ZZ-", false},
        {numeric("99-99"), "X(05)", true},
        {numeric(std::string(38, 'Z') + std::string(22, ',')), // 60 characters: as painted
         std::string(38, 'Z') + std::string(22, ','), false},
        {numeric("9" + std::string(60, ',') + "99.9999"), "9,(60)99.9999", false},
        {numeric(commas + ".99"), "X(64)", true}, // too long even with repeat counts
    };
    for (const Case& c : cases) {
        const ScreenPicture got = screenPicture(c.field);
        EXPECT_EQ(got.text, c.picture) << c.field.text;
        EXPECT_EQ(got.alphanumeric, c.alphanumeric) << c.field.text;
    }
}

// Every picture of up to five characters that the scanner can cut from a row, and the long
// ones the screen writes with repeat counts, as screen items of one program: cobc rejects
// exactly those for which pictureCompiles says false.
TEST(ScreenPicture, AgreesWithCobc) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    std::vector<std::string> pictures;
    std::vector<std::string> shorter{"9", "Z"};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& p : shorter) {
            pictures.push_back(p);
            for (char c : std::string("9Z-.,")) longer.push_back(p + c);
        }
        shorter = std::move(longer);
    }
    std::vector<std::string> written = pictures;
    for (const std::string& p : {std::string(70, 'Z') + "9.99-", "9" + std::string(65, ',') + "9",
                                 std::string(39, '9'), std::string(39, '9') + ","}) {
        pictures.push_back(p);
        written.push_back(screenPicture(numeric(p)).text);
    }

    const fs::path dir = test_support::makeTempDir("korvante-pictures-");
    ASSERT_FALSE(dir.empty());
    constexpr int firstItemLine = 9;
    {
        std::ofstream program(dir / "P.COB");
        program << "       >>SOURCE FORMAT IS FREE\n IDENTIFICATION DIVISION.\n PROGRAM-ID. P.\n"
                   " DATA DIVISION.\n WORKING-STORAGE SECTION.\n 01 AMOUNT PIC S9(18)V9(9).\n"
                   " SCREEN SECTION.\n 01 FORM-SCREEN.\n";
        for (const std::string& p : written)
            program << " 05 LINE 1 COL 1 USING AMOUNT PIC " << p << ".\n";
        program << " PROCEDURE DIVISION.\n STOP RUN.\n";
    }
    const std::string command =
        "cd '" + dir.string() + "' && cobc -fsyntax-only -fmax-errors=100000 P.COB >cobc.log 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    std::set<std::size_t> rejected;
    std::ifstream log(dir / "cobc.log");
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("P.COB:", 0) != 0) continue;
        const int at = std::atoi(line.c_str() + 6);
        ASSERT_GE(at, firstItemLine) << line;
        rejected.insert(static_cast<std::size_t>(at - firstItemLine));
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (written[i] != pictures[i])
            EXPECT_FALSE(rejected.count(i)) << written[i] << " written for " << pictures[i];
        else
            EXPECT_EQ(!rejected.count(i), pictureCompiles(pictures[i]))
                << "[" << pictures[i] << "]";
    }
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
} // namespace korvante
