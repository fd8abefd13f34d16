// The scratch directory, the compile with cobc and the environment of a tried program.
#include "trial/program_trial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/cobc.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may make the pointer from getenv invalid.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    ~EnvironmentSetting() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a later setting.
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set before.
    std::optional<std::string> old_;
};

// The tests use relative paths and dir_ for the same files, so the current directory has to be
// dir_ while they run.
class ProgramTrialTest : public test_support::TempDirTest {};

TEST(TrialEnvironment, DropsOtherPlacesOfTheDataFileAndAddsTheKeySettings) {
    // The data file is CUST once its padding is cut off. DD_CUST, dd_CUST and CUST could each lead
    // GnuCOBOL to another file and must go, while CUSTOMER only begins alike and stays.
    const std::vector<std::string> env = {
        "HOME=/home/ann",      "COB_FILE_PATH=/data", "DD_CUST=/data/real", "dd_CUST=/x",
        "CUST=/data/cust.dat", "CUSTOMER=kept",       "COB_SCREEN_ESC=N",   "PATH=/usr/bin",
    };
    // COB_SCREEN_ESC=N is already there, so it is kept and no second setting is added; the call
    // below, which has none, gets COB_SCREEN_ESC=Y.
    EXPECT_EQ(trialEnvironment(env, "CUST    "),
              (std::vector<std::string>{"HOME=/home/ann", "CUSTOMER=kept", "COB_SCREEN_ESC=N",
                                        "PATH=/usr/bin", "COB_SCREEN_EXCEPTIONS=Y",
                                        "COB_EXIT_WAIT=N", "ESCDELAY=25"}));
    // Without a data file name only COB_FILE_PATH goes.
    EXPECT_EQ(trialEnvironment({"COB_FILE_PATH=/d", "A=1"}, "        "),
              (std::vector<std::string>{"A=1", "COB_SCREEN_EXCEPTIONS=Y", "COB_SCREEN_ESC=Y",
                                        "COB_EXIT_WAIT=N", "ESCDELAY=25"}));
}

TEST_F(ProgramTrialTest, ScratchDirectoryUnderTmpdirAndRemovedWhole) {
    EnvironmentSetting tmp("TMPDIR", dir_.string());
    const ScratchDirectory scratch = makeScratchDirectory();
    ASSERT_TRUE(scratch.result.ok()) << scratch.failureText();
    EXPECT_EQ(fs::path(scratch.path).parent_path(), dir_);
    EXPECT_EQ(fs::path(scratch.path).filename().string().rfind("korvante-try-", 0), 0u);
    // A file inside a subdirectory makes sure that the removal goes all the way down.
    fs::create_directory(fs::path(scratch.path) / "sub");
    test_support::writeFile(fs::path(scratch.path) / "sub" / "f", "x");
    // An empty text means that the removal reported no failure.
    EXPECT_EQ(removeScratchDirectory(scratch.path).text(), "");
    EXPECT_FALSE(fs::exists(scratch.path));
}

TEST_F(ProgramTrialTest, NoScratchDirectoryWhereNoneCanBeMade) {
    // Permissions do not bind the superuser; nothing can be made under /proc by anyone.
    fs::create_directory("locked");
    // Without write permission for the owner nothing can be created inside.
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string locked = (dir_ / "locked").string();
    // The second place does not exist: a missing TMPDIR is reported and not created.
    const std::string places[] = {::geteuid() == 0 ? std::string("/proc") : locked,
                                  (dir_ / "missing").string()};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        // Lives for one round of the loop, so the old TMPDIR is back before the next place is
        // tried.
        EnvironmentSetting tmp("TMPDIR", place);
        const ScratchDirectory scratch = makeScratchDirectory();
        EXPECT_EQ(scratch.path, "");
        // Finding the text at offset 0 means the message starts with it; what follows the colon is
        // the reason and is left open.
        EXPECT_EQ(
            scratch.failureText().rfind("cannot make a scratch directory in " + place + ": ", 0),
            0u)
            << scratch.failureText();
    }
    fs::permissions("locked", fs::perms::owner_all);
}

TEST_F(ProgramTrialTest, CobcOutsidePathIsNamedWithItsPackage) {
    // The directory "empty" is never created, so cobc is not found even on a machine that has it.
    EnvironmentSetting path("PATH", (dir_ / "empty").string());
    const Compilation c = compileProgram(dir_.string());
    EXPECT_EQ(c.result, Compilation::Result::CobcMissing);
    EXPECT_EQ(c.messages, "cobc not found; install GnuCOBOL (Debian package gnucobol3)");
}

TEST_F(ProgramTrialTest, WhatCobcSaysOfAProgramThatDoesNotCompile) {
    if (!test_support::cobcInstalled()) GTEST_SKIP() << "no cobc";
    test_support::writeFile("FORMOUT9.COB", "       IDENTIFICATION DIVISION.\n"
                                            "       PROGRAM-ID. T.\n"
                                            "       PROCEDURE DIVISION.\n"
                                            "           MOVE NOWHERE TO ELSEWHERE.\n");
    const Compilation bad = compileProgram(dir_.string());
    EXPECT_EQ(bad.result, Compilation::Result::Failed);
    // The faulty MOVE is the fourth line of the source, and the message must name the file and
    // that line.
    EXPECT_NE(bad.messages.find("FORMOUT9.COB:4: error:"), std::string::npos) << bad.messages;
    EXPECT_NE(bad.messages.find("'NOWHERE' is not defined"), std::string::npos) << bad.messages;

    // The same file name in the same directory, so a failed compile must not get in the way of the
    // next one.
    test_support::writeFile("FORMOUT9.COB", "       IDENTIFICATION DIVISION.\n"
                                            "       PROGRAM-ID. T.\n"
                                            "       PROCEDURE DIVISION.\n"
                                            "           STOP RUN.\n");
    const Compilation good = compileProgram(dir_.string());
    EXPECT_EQ(good.result, Compilation::Result::Compiled) << good.messages;
    // The program is named like its source without the extension and lands in the directory that
    // was passed.
    EXPECT_TRUE(fs::is_regular_file("FORMOUT9"));
}

// A program compiled in the scratch directory finds the copybooks of the directory it was
// generated for, as a compile there would.
TEST_F(ProgramTrialTest, CopybooksOfTheCopyDirectoryAreFound) {
    // A status other than 0 means that cobc is missing or cannot run, and the test is skipped.
    if (std::system("cobc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cobc";
    fs::create_directories("work");
    fs::create_directories("scratch");
    test_support::writeFile("work/CUSTREC.CPY", "       01  CM-REC PIC X.\n");
    test_support::writeFile("scratch/FORMOUT9.COB", "       IDENTIFICATION DIVISION.\n"
                                                    "       PROGRAM-ID. T.\n"
                                                    "       DATA DIVISION.\n"
                                                    "       WORKING-STORAGE SECTION.\n"
                                                    "       COPY CUSTREC.CPY.\n"
                                                    "       PROCEDURE DIVISION.\n"
                                                    "           MOVE SPACE TO CM-REC.\n");
    const std::string scratch = fs::absolute("scratch").string();
    // Without the copy directory the compile has to fail. This shows that the success below comes
    // from the second argument and not from a copybook found by chance.
    EXPECT_EQ(compileProgram(scratch).result, Compilation::Result::Failed);
    const Compilation c = compileProgram(scratch, fs::absolute("work").string());
    EXPECT_EQ(c.result, Compilation::Result::Compiled) << c.messages;
}

} // namespace
} // namespace korvante
