// The looks of the form rows and of the two field marks on terminals without colours: three
// looks that differ, whatever video attributes a terminal has.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/curses_backend.h"
#include "terminal/video_looks.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;
using namespace video;

// What a look shows on a terminal with these attributes: an attribute it lacks shows nothing.
std::pair<unsigned, char> shown(const Look& look, unsigned distinct) {
    return {look.attributes & distinct, look.glyph};
}

void expectThreeLooks(unsigned distinct, const std::string& what) {
    const MonoLooks looks = monoLooks(distinct);
    const auto text = shown(looks.text, distinct);
    const auto numeric = shown(looks.numeric, distinct);
    const auto alphanumeric = shown(looks.alphanumeric, distinct);
    EXPECT_NE(text, numeric) << what;
    EXPECT_NE(text, alphanumeric) << what;
    EXPECT_NE(numeric, alphanumeric) << what;
}

TEST(VideoLooks, EachMarkTakesTheBestAttributeLeftAndAGlyphWhenNoneIs) {
    struct Case {
        const char* terminal;
        unsigned distinct;
        Look numeric;
        Look alphanumeric;
    };
    const std::vector<Case> cases = {
        {"vt100 (standout is its reverse)",
         bold | underline | reverse | blink,
         {reverse, 0},
         {underline, 0}},
        {"standout and underline", underline | standout, {standout, 0}, {underline, 0}},
        {"reverse and dim, no underline", reverse | dim, {reverse, 0}, {dim, 0}},
        {"standout only", standout, {standout, 0}, {0, '_'}},
        {"underline only", underline, {underline, 0}, {0, '_'}},
        {"bold only", bold, {0, '#'}, {0, '_'}},
        {"nothing", 0, {0, '#'}, {0, '_'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        const MonoLooks looks = monoLooks(c.distinct);
        // The form rows stay bold as they always were, also where bold shows nothing.
        EXPECT_EQ(looks.text, (Look{bold, 0}));
        EXPECT_EQ(looks.numeric, c.numeric);
        EXPECT_EQ(looks.alphanumeric, c.alphanumeric);
    }
}

TEST(VideoLooks, TextAndTheTwoMarksDifferForEveryMixOfAttributes) {
    for (unsigned distinct = 0; distinct < 64; ++distinct)
        expectThreeLooks(distinct, "attributes " + std::to_string(distinct));
}

TEST(VideoLooks, GlyphsStandInForPictureCharactersOnly) {
    for (unsigned c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        EXPECT_EQ(numericPictureChar(ch),
                  std::string("9Z.-,").find(static_cast<char>(c)) != std::string::npos && c != 0)
            << c;
        EXPECT_EQ(alphanumericPictureChar(ch), c == 'X') << c;
    }
}

// Every type of the terminfo database installed here that can address the cursor and has no
// colours gets three looks that differ on it; attributes whose sequences are the same (vt100's
// standout is its reverse video) count once.
TEST(VideoLooks, EveryTerminalOfTheDatabaseWithoutColoursShowsThreeLooks) {
    std::set<std::string> types;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) types.insert(it->path().filename().string());
    }
    if (!types.contains("vt100")) GTEST_SKIP() << "no terminfo database with vt100";

    const auto vt100 = terminalAbilities("vt100");
    ASSERT_TRUE(vt100);
    EXPECT_TRUE(vt100->addressing);
    EXPECT_FALSE(vt100->colours);
    EXPECT_EQ(vt100->distinctVideo, bold | underline | reverse | blink);
    const auto console = terminalAbilities("linux");
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->colours);

    for (const std::string& type : types) {
        const auto abilities = terminalAbilities(type);
        if (!abilities || !abilities->addressing || abilities->colours) continue;
        expectThreeLooks(abilities->distinctVideo, type);
    }
}

} // namespace
} // namespace korvante
