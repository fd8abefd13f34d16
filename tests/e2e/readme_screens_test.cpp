// The screens README.md shows, captured from the real program: the main menu, the painter
// with the example form and the summary of a generation with default names. Each README block
// between `<!-- capture: NAME -->` and `<!-- /capture -->` must equal a fresh capture, so the
// README never shows a screen the program no longer draws.
//
// When a screen changes on purpose, refresh the blocks from the program:
//     make readme-screens BUILD=build
// which runs this test with KORVANTE_UPDATE_README=1: it then rewrites the blocks in the
// source tree's README.md instead of comparing them.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

const std::filesystem::path readmePath = std::filesystem::path(KORVANTE_SOURCE_DIR) / "README.md";

constexpr std::string_view refreshHint =
    "The README shows a screen the program no longer draws. If the change is intended, "
    "refresh the captures with\n"
    "    make readme-screens BUILD=build\n"
    "(or KORVANTE_UPDATE_README=1 build/tests/e2e_tests --gtest_filter='ReadmeScreens.*')\n"
    "and commit README.md.";

bool updating() {
    const char* v = std::getenv("KORVANTE_UPDATE_README");
    return v != nullptr && std::string_view(v) == "1";
}

// A screen as README text: one line per screen line, trailing spaces dropped, each ending
// with a newline.
std::string asText(const TmuxSession::Lines& screen) {
    std::string text;
    for (std::string line : screen) {
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

// The screen once it has stopped changing: two captures in a row, a moment apart, alike.
// The cursor is not part of the text.
std::string settledScreen(TmuxSession& t) {
    auto before = t.capture();
    const auto until = std::chrono::steady_clock::now() + TmuxSession::defaultTimeout;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto now = t.capture();
        if (now == before) return asText(now);
        if (std::chrono::steady_clock::now() >= until) {
            ADD_FAILURE() << "the screen kept changing\n" << t.screenDump();
            return asText(now);
        }
        before = std::move(now);
    }
}

// Where a capture's text stands in the README: the block's body after the opening fence,
// up to its closing fence.
struct Block {
    std::size_t bodyStart = 0;
    std::size_t bodyEnd = 0;
};

constexpr std::string_view openFence = "```text\n";
constexpr std::string_view closeFence = "```\n<!-- /capture -->";

std::string openMarker(const std::string& name) {
    return "<!-- capture: " + name + " -->\n";
}

std::optional<Block> findBlock(const std::string& readme, const std::string& name) {
    const std::string marker = openMarker(name);
    const auto at = readme.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const auto fence = at + marker.size();
    if (readme.compare(fence, openFence.size(), openFence) != 0) return std::nullopt;
    const auto body = fence + openFence.size();
    const auto end = readme.find(closeFence, body);
    if (end == std::string::npos) return std::nullopt;
    return Block{body, end};
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// The lines where README and screen differ, each shown both ways.
std::string lineDiff(const std::string& readme, const std::string& screen) {
    const auto a = splitLines(readme);
    const auto b = splitLines(screen);
    std::ostringstream d;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string* was = i < a.size() ? &a[i] : nullptr;
        const std::string* is = i < b.size() ? &b[i] : nullptr;
        if (was != nullptr && is != nullptr && *was == *is) continue;
        const std::string n = (i + 1 < 10 ? " " : "") + std::to_string(i + 1);
        d << "  line " << n << " README |" << (was != nullptr ? *was : "(none)") << "|\n"
          << "  line " << n << " screen |" << (is != nullptr ? *is : "(none)") << "|\n";
    }
    return d.str();
}

// Compares each README block with its capture, or rewrites the blocks when refreshing.
void checkReadme(const std::vector<std::pair<std::string, std::string>>& captures) {
    std::string readme = test_support::readFile(readmePath);
    ASSERT_FALSE(readme.empty()) << "cannot read " << readmePath;
    bool changed = false;
    for (const auto& [name, screen] : captures) {
        SCOPED_TRACE(name);
        const auto block = findBlock(readme, name);
        if (!block) {
            ADD_FAILURE() << readmePath.string() << ": no block for the capture " << name
                          << "; it must read\n"
                          << openMarker(name) << openFence << "...\n"
                          << closeFence;
            continue;
        }
        const std::string shown =
            readme.substr(block->bodyStart, block->bodyEnd - block->bodyStart);
        if (shown == screen) continue;
        if (updating()) {
            readme.replace(block->bodyStart, block->bodyEnd - block->bodyStart, screen);
            changed = true;
            continue;
        }
        ADD_FAILURE() << readmePath.string() << ": the capture " << name
                      << " differs from the screen\n"
                      << lineDiff(shown, screen) << refreshHint;
    }
    if (changed) {
        // Through a new file and a rename, so a test reading the README meanwhile never sees
        // half of it.
        const auto fresh = std::filesystem::path(readmePath).concat(".new");
        test_support::writeFile(fresh, readme);
        std::filesystem::rename(fresh, readmePath);
        std::cout << "rewrote the screen captures in " << readmePath.string() << "\n";
    }
}

TEST(ReadmeScreens, MenuPainterAndSummaryAreTheProgramsScreens) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    std::vector<std::pair<std::string, std::string>> captures;

    ASSERT_NO_FATAL_FAILURE(reachMenuFirstStart(t));
    captures.emplace_back("main-menu", settledScreen(t));

    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    captures.emplace_back("painter", settledScreen(t));

    // Esc stores the form; no printing; format it with default names (naming D).
    ASSERT_NO_FATAL_FAILURE(saveToPrintQuestion(t));
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendText("Y");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Use Default field names or Enter your own? (D/E)"))
        << t.screenDump();
    t.sendText("D");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForText("FORMOUT9 ---  Complete Program")) << t.screenDump();
    captures.emplace_back("generation-summary", settledScreen(t));

    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));

    checkReadme(captures);
}

} // namespace
} // namespace korvante::e2e
