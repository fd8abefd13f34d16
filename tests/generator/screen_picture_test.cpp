// The picture a field gets on the screen of the screen dialect.
#include "generator/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cobc.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// Only kind and text are set, the rest of FormItem keeps its defaults; both tests build their
// numeric fields here.
FormItem numeric(const std::string& picture) {
    FormItem f;
    f.kind = ItemKind::Numeric;
    f.text = picture;
    return f;
}

TEST(ScreenPicture, ThePictureOnTheScreen) {
    // Z and comma alternate, so no run can be folded: 1 + 30 * 2 = 61 characters, and ".99" makes
    // the 64 of X(64) below.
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
    // The 68 characters of the fifth case shrink to 13 because only the run of 60 commas becomes a
    // count; its short runs of 9 stay written out. 99-99 turns into text as wide as the painted
    // picture, with a two-digit count.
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

// The long pictures the screen writes with repeat counts, or as text, as screen items of one
// program: cobc takes every one of them. (pictureProblem decides the pictures as painted.)
TEST(ScreenPicture, LongPicturesCompile) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    std::vector<std::string> written;
    for (const std::string& p :
         {std::string(70, 'Z') + "9.99-", "9" + std::string(65, ',') + "9", std::string(39, '9'),
          std::string(39, '9') + ",", std::string(38, 'Z') + std::string(22, ',')}) {
        // Only the text is kept, so a picture turned into X(..) is also tried against the numeric
        // AMOUNT.
        written.push_back(screenPicture(numeric(p)).text);
        EXPECT_LE(written.back().size(), screenPictureRoom) << p;
    }

    const test_support::ScratchDir dirScratch("korvante-pictures-");
    const std::filesystem::path& dir = dirScratch.path();
    // With an empty path, P.COB would land in the current directory.
    ASSERT_FALSE(dir.empty());
    {
        // The inner block closes the stream, so the whole program is on disk before cobc reads it.
        std::ofstream program(dir / "P.COB");
        // The directive starts in column 8, where fixed format accepts it; free format then lets
        // long PICTURE lines run past column 72.
        program << "       >>SOURCE FORMAT IS FREE\n IDENTIFICATION DIVISION.\n PROGRAM-ID. P.\n"
                   " DATA DIVISION.\n WORKING-STORAGE SECTION.\n 01 AMOUNT PIC S9(18)V9(9).\n"
                   " SCREEN SECTION.\n 01 FORM-SCREEN.\n";
        for (const std::string& p : written)
            program << " 05 LINE 1 COL 1 USING AMOUNT PIC " << p << ".\n";
        program << " PROCEDURE DIVISION.\n STOP RUN.\n";
    }
    const std::string command =
        "cd '" + dir.string() + "' && cobc -fsyntax-only P.COB >cobc.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test_support::readFile(dir / "cobc.log");
}

} // namespace
} // namespace korvante
