/*
 * Checks the program from its start to the first menu. It draws the banner, waits for a key and
 * then opens FORMIN.DAT. A missing library is reported as I-O-STATUS = 35 with a second pause and
 * then created, while a usable one leads straight to the menu. If the library can be neither used
 * nor created, the run ends with exit status 1 and a message naming the file. The tests tell these
 * paths apart by the number of keys read and by the screen at key 1.
 */
#include <unistd.h>

#include <filesystem>

#include "app/banner.h"
#include "app_fixture.h"
#include "support/files.h"

namespace korvante::tests {
namespace {

namespace fs = std::filesystem;

using test_support::readFile;

// The parameter is unsigned because the codes above 127 would be negative in a signed char and
// match no case.
bool isArtByte(unsigned char c) {
    switch (c) {
    case ' ':
    case 219:
    case 218:
    case 191:
    case 192:
    case 217:
    case 179:
    case 196:
        return true;
    default:
        return false;
    }
}

TEST_F(AppTest, BannerDrawsArtAndVersionInBrownAndPausesAtLine21Column78) {
    MemoryBackend keys;
    firstStart(keys).esc();
    EXPECT_EQ(run(keys).next, Next::EndRun);
    const Screen& s = keys.atKey(0);

    EXPECT_EQ(s.cursorLine, 21);
    EXPECT_EQ(s.cursorCol, 78);
    EXPECT_EQ(s.line(21), std::string(80, ' '));
    for (int row = 5; row <= 9; ++row) {
        SCOPED_TRACE(row);
        // substr() counts from 0 and at() from 1: columns 1 to 9 and 72 to 80 must be blank, which
        // leaves columns 10 to 71, 62 in all, for the art.
        EXPECT_EQ(s.line(row).substr(0, 9), std::string(9, ' '));
        EXPECT_EQ(s.line(row).substr(71), std::string(9, ' ')) << "art wider than 62";
        int blocks = 0;
        for (int col = 10; col <= 71; ++col) {
            EXPECT_TRUE(isArtByte(s.at(row, col).ch)) << "column " << col;
            blocks += s.at(row, col).ch == 219;
        }
        // Blanks pass isArtByte() too, so without this count an empty row would be accepted.
        EXPECT_GT(blocks, 10);
        EXPECT_TRUE(s.hasAttribute(row, 10, 79, attr::brown));
    }
    EXPECT_EQ(s.line(10), std::string(80, ' '));
    // Colour is checked apart from text: row 10 shows nothing, yet its columns 1 to 8 are brown
    // and column 9 is normal again.
    EXPECT_TRUE(s.hasAttribute(10, 1, 8, attr::brown));
    EXPECT_EQ(s.at(10, 9).attr, attr::normal);
    // Trailing blanks past column 71 would not show on the screen, so the width is also checked on
    // the rows themselves.
    for (auto row : bannerArt()) EXPECT_LE(row.size(), 62u);

    const char* texts[] = {"COBOL code generator", "       Version 1.00", "       Feb  11,1990",
                           "       KORVANTE"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(s.line(14 + i), lineWith(30, texts[i]));
        EXPECT_TRUE(s.hasAttribute(14 + i, 30, 79, attr::brown));
    }
    EXPECT_EQ(s.at(18, 29).attr, attr::normal);
}

TEST_F(AppTest, FirstStartReportsMissingLibraryAndCreatesItSecondStartDoesNot) {
    MemoryBackend first;
    firstStart(first).esc();
    Outcome o = run(first);
    EXPECT_EQ(o.next, Next::EndRun);
    EXPECT_EQ(first.atKey(1).line(1), lineWith(1, "I-O-STATUS = 35"));
    EXPECT_EQ(first.atKey(1).line(2), std::string(80, ' '));
    EXPECT_TRUE(fs::is_regular_file("FORMIN.DAT"));

    // With the library on file there is no status message to dismiss: Enter answers the banner as
    // key 0, and Esc as key 1 already sees the menu prompt.
    MemoryBackend second;
    second.enter().esc();
    o = run(second);
    EXPECT_EQ(o.next, Next::EndRun);
    EXPECT_EQ(o.exitStatus, 0);
    EXPECT_TRUE(second.scriptDone());
    EXPECT_EQ(second.atKey(1).line(1).find("I-O-STATUS"), std::string::npos);
    EXPECT_EQ(second.atKey(1).cursorLine, 12);
    EXPECT_EQ(second.atKey(1).cursorCol, 32);
}

TEST_F(AppTest, UnusableLibraryEndsTheRunWithAMessageAndIsLeftAlone) {
    struct Case {
        const char* name;
        void (*prepare)();
    };
    const Case cases[] = {
        {"text file",
         [] { test_support::writeFile("FORMIN.DAT", "CUST  this is not a library\n"); }},
        {"directory", [] { fs::create_directory("FORMIN.DAT"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would keep create_directory() from making a directory of the
        // same name.
        fs::remove_all("FORMIN.DAT");
        c.prepare();
        // A directory has no bytes to compare, so for that case only its kind is checked after the
        // run.
        std::string before = fs::is_regular_file("FORMIN.DAT") ? readFile("FORMIN.DAT") : "";

        MemoryBackend keys;
        keys.enter().esc();
        Outcome o = run(keys);

        EXPECT_EQ(o.next, Next::EndRun);
        EXPECT_EQ(o.exitStatus, 1);
        EXPECT_NE(o.message.find("FORMIN.DAT"), std::string::npos) << o.message;
        EXPECT_EQ(o.message.find('\n'), std::string::npos) << o.message;
        EXPECT_EQ(keys.keysRead(), 1u) << "only the banner pause is read";
        if (fs::is_regular_file("FORMIN.DAT"))
            EXPECT_EQ(readFile("FORMIN.DAT"), before);
        else
            EXPECT_TRUE(fs::is_directory("FORMIN.DAT"));
    }
}

TEST_F(AppTest, LibraryThatCannotBeCreatedEndsTheRunAfterTheMessage) {
    struct Case {
        const char* name;
        bool (*prepare)(const fs::path& dir); // false: the case cannot be set up here
        void (*undo)(const fs::path& dir);
    };
    const Case cases[] = {
        {"link into a missing directory",
         [](const fs::path&) {
             // The link's target does not exist, so an open finds no file, and creating one
             // through the link fails because the directory named in it is missing too.
             fs::create_symlink("missing/FORMIN.DAT", "FORMIN.DAT");
             return true;
         },
         [](const fs::path&) { fs::remove("FORMIN.DAT"); }},
        {"read-only directory",
         [](const fs::path& dir) {
             if (geteuid() == 0) return false; // permissions do not bind the superuser
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that cannot be set up is passed over without a result, so a run as the superuser
        // covers only the link.
        if (!c.prepare(dir_)) continue;
        MemoryBackend keys;
        firstStart(keys).esc();
        Outcome o = run(keys);
        // Undone before the checks, so that neither the link nor the missing write permission is
        // left for the next case or for the removal of the directory's files.
        c.undo(dir_);
        EXPECT_EQ(o.next, Next::EndRun);
        EXPECT_EQ(o.exitStatus, 1);
        EXPECT_NE(o.message.find("FORMIN.DAT"), std::string::npos) << o.message;
        EXPECT_EQ(keys.atKey(1).line(1), lineWith(1, "I-O-STATUS = 35"));
        // The banner and the status message take one key each; the Esc meant for the menu stays
        // unread.
        EXPECT_EQ(keys.keysRead(), 2u);
        EXPECT_FALSE(fs::exists("FORMIN.DAT"));
    }
}

} // namespace
} // namespace korvante::tests
