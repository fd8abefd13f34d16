/*
 * Checks where the installed skeleton file is looked for, and that a running program can find its
 * own executable. installedSkeletonPath works from the path of an executable, or from a configured
 * directory when it is given none.
 */
#include "core/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace korvante {
namespace {

namespace fs = std::filesystem;

// With the default layout (bin/ and share/ under one prefix).
TEST(InstalledSkeletonPath, LiesUnderTheShareDirectoryOfTheExecutablesOwnPrefix) {
    struct Case {
        const char* executable;
        const char* fileName;
        const char* expected;
    };
    // The last two parts, bin/korvante, give way to share/korvante/skeletons and the file name:
    // /usr/bin/korvante leads to /usr/share/korvante/skeletons. The files need not exist, as the
    // paths are merely compared.
    const Case cases[] = {
        {"/usr/bin/korvante", "FORMIN3", "/usr/share/korvante/skeletons/FORMIN3"},
        {"/usr/local/bin/korvante", "FORMIN3", "/usr/local/share/korvante/skeletons/FORMIN3"},
        {"/home/ann/.local/bin/korvante", "FORMIN3",
         "/home/ann/.local/share/korvante/skeletons/FORMIN3"},
        {"/tmp/stage dir/bin/korvante", "OTHER.SKL",
         "/tmp/stage dir/share/korvante/skeletons/OTHER.SKL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(installedSkeletonPath(c.executable, c.fileName), fs::path(c.expected));
    }
    // Without a file name the skeleton is FORMIN3.
    EXPECT_EQ(installedSkeletonPath("/opt/k/bin/korvante"),
              fs::path("/opt/k/share/korvante/skeletons/FORMIN3"));
}

TEST(InstalledSkeletonPath, WithoutAnExecutableIsTheConfiguredDataDirectory) {
    // The configured prefix depends on the build, so just the fixed end of the path is compared.
    const fs::path p = installedSkeletonPath({});
    EXPECT_TRUE(p.is_absolute()) << p;
    EXPECT_EQ(p.filename(), "FORMIN3");
    EXPECT_EQ(p.parent_path().filename(), "skeletons");
    EXPECT_EQ(p.parent_path().parent_path().filename(), "korvante");
}

TEST(RunningExecutable, IsThisTestProgram) {
    const fs::path self = runningExecutable();
    ASSERT_TRUE(self.is_absolute()) << self;
    // This is the file name of the test program, so renaming that program means changing it here
    // too.
    EXPECT_EQ(self.filename(), "core_tests");
    EXPECT_TRUE(fs::is_regular_file(self));
}

} // namespace
} // namespace korvante
