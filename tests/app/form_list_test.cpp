#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/form_dialogs.h"
#include "dialog_fixture.h"
#include "support/library_fill.h"

namespace korvante::tests {
namespace {

class FormListTest : public DialogTest {
protected:
    static std::string nameOf(int i) {
        char text[8];
        std::snprintf(text, sizeof text, "N%02d", i);
        return padded(text, 6);
    }
    void storeNumbered(int count) {
        for (int i = count; i >= 1; --i) store(sampleForm(nameOf(i), 'a'));
    }
    // Marks the lines the list writes over, to show what it leaves alone.
    void fillBackground() {
        for (int line = 12; line <= 21; ++line) terminal.show({line, 1}, std::string(80, '#'));
    }
    // Line 14 + k of the first page: names k+1, k+8, ..., k+43 over the background.
    static std::string pageLine(int k, int count) {
        std::string line(80, '#');
        for (int col = 0; col < 7; ++col) {
            int i = k + 1 + 7 * col;
            if (i <= count) line.replace(static_cast<std::size_t>(4 + 10 * col), 6, nameOf(i));
        }
        return line;
    }
};

TEST_F(FormListTest, EmptyLibraryShowsNothingAndReturnsAtOnce) {
    fillBackground();
    Screen before = screen();
    keys.enter();
    formList(terminal, forms);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(keys.keysRead(), 0u);
}

TEST_F(FormListTest, FullPageOf49NamesDownThenAcrossWithoutPause) {
    storeNumbered(49);
    fillBackground();
    keys.enter(); // would be taken by a pause
    formList(terminal, forms);
    EXPECT_EQ(keys.keysRead(), 0u);
    EXPECT_EQ(screen().line(13), std::string(80, '#'));
    for (int k = 0; k < 7; ++k) EXPECT_EQ(screen().line(14 + k), pageLine(k, 49)) << 14 + k;
    EXPECT_EQ(screen().line(21), std::string(80, '#'));
    // The 7th at line 20 column 5, the 8th at line 14 column 15, the 49th at line 20 column 65.
    EXPECT_EQ(screen().line(20).substr(4, 6), nameOf(7));
    EXPECT_EQ(screen().line(14).substr(14, 6), nameOf(8));
    EXPECT_EQ(screen().line(20).substr(64, 6), nameOf(49));
}

TEST_F(FormListTest, FiftiethNamePausesThenStartsAClearedPage) {
    storeNumbered(50);
    fillBackground();
    keys.enter();
    formList(terminal, forms);
    ASSERT_EQ(keys.keysRead(), 1u);
    const Screen& atPause = keys.atKey(0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(atPause.line(14 + k), pageLine(k, 49)) << 14 + k;
    EXPECT_EQ(screen().line(13), std::string(80, '#'));
    EXPECT_EQ(screen().line(14), screenLine({{5, nameOf(50)}}));
    for (int line = 15; line <= 25; ++line) EXPECT_EQ(screen().line(line), std::string(80, ' '));
}

// Six bytes of zero, the lowest name there is, is listed first like any other.
TEST_F(FormListTest, NamesInByteOrderIncludingLowestBlankAndHighCharacters) {
    const std::vector<std::string> sorted = {
        std::string(6, '\0'), "      ", "A     ", "A B   ", "AB    ", "B     ", "a     ",
        "\x80     "};
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) store(sampleForm(*it, 'a'));
    formList(terminal, forms);
    EXPECT_EQ(screen().line(14), screenLine({{5, sorted[0]}, {15, sorted[7]}}));
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ(screen().line(14 + k), screenLine({{5, sorted[static_cast<std::size_t>(k)]}}))
            << 14 + k;
}

// A record of the wrong size, as another program might leave it, ends the list below the
// names before it; the lowest one too, which leaves no name at all.
TEST_F(FormListTest, DamagedRecordEndsTheListWithAMessage) {
    store(sampleForm("A", 'a'));
    store(sampleForm("C", 'c'));
    struct Case {
        const char* damagedKey;
        std::string line14;
    };
    const std::vector<Case> cases = {
        {"B     ", screenLine({{5, "A"}})},
        {"      ", std::string(80, ' ')},
    };
    for (const auto& c : cases) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open("FORMIN.DAT", &db), SQLITE_OK);
        const std::string sql = "DELETE FROM records WHERE length(data) = 1; INSERT INTO records "
                                "VALUES (CAST('" +
                                std::string(c.damagedKey) + "' AS BLOB), x'00')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        MemoryBackend script;
        Terminal term(script);
        formList(term, forms);
        EXPECT_EQ(term.screen().line(14), c.line14) << c.damagedKey;
        EXPECT_EQ(term.screen().line(15), std::string(80, ' ')) << c.damagedKey;
        EXPECT_EQ(term.screen().line(22),
                  padded("FORMIN.DAT: the library is damaged (a record of 1 bytes)", 80))
            << c.damagedKey;
    }
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 10,000 forms (about 30 MB of records) listed page by page: the list holds one record at a
// time. The library is filled in a child process so that its cost stays out of our peak.
TEST_F(FormListTest, LargeLibraryListsPageByPageInFlatMemory) {
    constexpr int count = 10000;
    forms.close();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const std::string error =
            test_support::fillLibrary("FORMIN.DAT", count, FormName::size(), [](int i) {
                char text[8];
                std::snprintf(text, sizeof text, "F%05d", i);
                return sampleForm(text, 'a').encode();
            });
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
        _exit(error.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(forms.open().text(), "00");

    constexpr int pages = (count + 48) / 49;
    for (int i = 1; i < pages; ++i) keys.enter();
    long before = peakKilobytes();
    formList(terminal, forms);
    long grown = peakKilobytes() - before;

    EXPECT_EQ(keys.keysRead(), static_cast<std::size_t>(pages - 1));
    // The last page holds 10,000 - 204 * 49 = 4 names.
    for (int k = 0; k < 4; ++k) {
        char text[8];
        std::snprintf(text, sizeof text, "F%05d", count - 3 + k);
        EXPECT_EQ(screen().line(14 + k), screenLine({{5, text}}));
    }
    EXPECT_EQ(screen().line(18), std::string(80, ' '));
    EXPECT_LT(grown, 12 * 1024) << "peak memory grew by " << grown << " KB";
}

} // namespace
} // namespace korvante::tests
