/*
 * Checks how a file is written under a temporary name beside its target and then put in place.
 * PendingFile is used in a fixed order: open, write, close, and then either replace, which takes
 * the place of an existing file, or placeIfNew, which refuses to. A pending file that was not
 * placed is removed when its object goes away, so the tests also list the directory to see that
 * nothing is left. The last tests cover the text of failures and the joining and splitting of
 * paths.
 */
#include "core/pending_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/paths.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

class PendingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // Every name in the directory, the hidden pending files among them.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
        std::sort(all.begin(), all.end());
        return all;
    }
    // Writes text to a pending file for target and replaces the target with it.
    FileResult replaceWith(const std::string& target, const std::string& text) const {
        // Each step runs only if the one before succeeded, so the result is that of the first
        // failure. The pending file of a failed attempt is gone on return, when this object is
        // destroyed.
        PendingFile file(target);
        FileResult r = file.open();
        if (r.ok()) r = file.write(text);
        if (r.ok()) r = file.close(true);
        if (r.ok()) r = file.replace();
        return r;
    }

    test_support::ScratchDir scratch_{"korvante-pending-"};

    fs::path dir_;
};

TEST_F(PendingFileTest, WhatIsAtTheTargetDecidesWhetherItIsReplaced) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& dir);
        std::string failure; // empty: replaced
        std::vector<std::string> names;
    };
    // A symbolic link is replaced itself, whether or not it leads to a file. A directory and a
    // file with a second hard link are refused. The link text "library" is relative, so it means
    // the file beside the link.
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, "", {"out"}},
        {"a file", [](const fs::path& d) { writeFile(d / "out", "old"); }, "", {"out"}},
        {"a link to a file outside",
         [](const fs::path& d) {
             writeFile(d / "library", "keep");
             fs::create_symlink("library", d / "out");
         },
         "",
         {"library", "out"}},
        {"a dangling link",
         [](const fs::path& d) { fs::create_symlink("made", d / "out"); },
         "",
         {"out"}},
        {"a directory",
         [](const fs::path& d) { fs::create_directory(d / "out"); },
         "out: Is a directory",
         {"out"}},
        {"a file with a second name",
         [](const fs::path& d) {
             writeFile(d / "library", "keep");
             fs::create_hard_link(d / "library", d / "out");
         },
         "out: has other names (2 hard links); not replaced",
         {"library", "out"}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty directory, since the list of names is compared in full.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.prepare(dir_);
        const FileResult r = replaceWith(path("out"), "new");
        // The failure names the file as it was given.
        const std::string text = r.text();
        // Takes the scratch directory and the slash after it off the front, which leaves "out: Is
        // a directory". This needs a directory name that is shown without quotes, so one without
        // blanks.
        EXPECT_EQ(text.empty() ? "" : text.substr(dir_.string().size() + 1), c.failure) << c.what;
        EXPECT_EQ(names(), c.names) << c.what << ": nothing else made, no pending file left";
        if (c.failure.empty()) {
            // A link at the target must have become a regular file with the new text.
            EXPECT_FALSE(fs::is_symlink(dir_ / "out")) << c.what;
            EXPECT_EQ(readFile(dir_ / "out"), "new") << c.what;
        }
        // The text must not have gone through the symbolic or the hard link into the other file.
        if (fs::exists(dir_ / "library")) {
            EXPECT_EQ(readFile(dir_ / "library"), "keep") << c.what;
        }
    }
}

TEST_F(PendingFileTest, AReplacedFileKeepsItsMode) {
    for (mode_t mode : {0600, 0640, 0705, 0444}) {
        writeFile(path("out"), "old");
        // Set by chmod because the umask does not affect it, whereas it can take bits from the
        // mode of a newly created file.
        ASSERT_EQ(::chmod(path("out").c_str(), mode), 0);
        // Root may replace a file of mode 0444; anyone else is refused (an end-to-end test).
        if (mode == 0444 && ::geteuid() != 0) continue;
        ASSERT_TRUE(replaceWith(path("out"), "new").ok()) << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat(path("out").c_str(), &st), 0);
        // The mask drops the file type, which st_mode holds along with the permission bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST_F(PendingFileTest, PlaceIfNewNeverReplacesAFile) {
    writeFile(path("taken"), "first");
    for (const char* name : {"taken", "free"}) {
        PendingFile file(path(name));
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.write("second").ok());
        ASSERT_TRUE(file.close(true).ok());
        // The file is fully written and closed by now, so the target name is the one thing that
        // can differ between the two rounds.
        const FileResult r = file.placeIfNew();
        if (std::string(name) == "taken") {
            EXPECT_EQ(r.status(), FileStatus::notUsable());
            EXPECT_EQ(r.reason(), "already exists; not replaced");
        } else {
            EXPECT_TRUE(r.ok()) << r.text();
        }
    }
    EXPECT_EQ(readFile(path("taken")), "first");
    EXPECT_EQ(readFile(path("free")), "second");
    // The refused pending file is gone too: its object was destroyed at the end of its round.
    EXPECT_EQ(names(), (std::vector<std::string>{"free", "taken"}));
}

TEST_F(PendingFileTest, APendingFileNotPlacedIsRemoved) {
    writeFile(path("out"), "old");
    {
        // The block ends the life of the object before the directory is looked at again.
        PendingFile file(path("out"));
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.write("half").ok());
        EXPECT_EQ(names().size(), 2u) << "the pending file beside its target";
        // rfind with position 0 tests for a prefix: a dot, the target's name, ".new-" and the
        // process id. What follows the last hyphen is left open.
        EXPECT_EQ(baseNameOf(file.path()).rfind(".out.new-" + std::to_string(::getpid()) + "-", 0),
                  0u);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out"});
    EXPECT_EQ(readFile(path("out")), "old");
}

TEST(FileResult, AFailureIsNeverSuccess) {
    // Error number 0 would mean success to the system, so it is reported as an input/output error
    // instead.
    const FileResult r = FileResult::systemFailure("f", 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.text(), "f: Input/output error");
    // Without a file name the reason stands alone, with no ": " before it.
    EXPECT_EQ(FileResult::failure("", "no file named").text(), "no file named");
    EXPECT_EQ(FileResult().text(), "");
}

TEST(Paths, JoinAndSplit) {
    struct Case {
        const char* directory;
        const char* name;
        const char* path;
    };
    // An empty directory and "." add nothing to the name, and a slash is added only where the
    // directory does not end in one.
    const Case joins[] = {
        {"", "F", "F"}, {".", "F", "F"}, {"d", "F", "d/F"}, {"d/", "F", "d/F"}, {"/", "F", "/F"},
    };
    for (const auto& c : joins) EXPECT_EQ(joinPath(c.directory, c.name), c.path) << c.directory;
    // Splitting does not undo each join: a bare "F" gives ".", never the empty string. The root
    // keeps its slash.
    const Case splits[] = {
        {".", "F", "F"}, {"d", "F", "d/F"}, {"/", "F", "/F"}, {"a/b", "F", "a/b/F"}};
    for (const auto& c : splits) {
        EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(baseNameOf(c.path), c.name) << c.path;
    }
}

} // namespace
} // namespace korvante
