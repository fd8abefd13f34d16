// generate with a copylib form: the copybook is looked for and checked, --write-copybook
// writes one that the program compiles with and never replaces a file; each proven with cobc.

#include <gtest/gtest.h>

#include <string>

#include "e2e/cli_steps.h"
#include "e2e/cobol_programs.h"
#include "e2e/copylib_form.h"

namespace korvante::e2e {
namespace {

// Checks generate against a form whose record comes from a copybook, using both the tool's
// messages and a real cobc compile of the resulting program. The fixture prepares a scratch
// directory holding the skeleton, and each test imports a form there, generates from it and
// compares files, exit status and warnings. Steps within a test build on the files left by earlier
// ones, so their order matters.
class CliCopybookTest : public CliTest {
protected:
    // The base SetUp comes first because it fills dir_, which copySkeleton writes into. A skip
    // returns at once, so neither the skeleton nor the test body follows.
    void SetUp() override {
        CliTest::SetUp();
        if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        // Only presence counts: a variable set to an empty value skips the tests too.
        if (std::getenv("COB_COPY_DIR") || std::getenv("COBCPY"))
            GTEST_SKIP() << "COB_COPY_DIR or COBCPY set: cobc would look further";
        copySkeleton();
    }
};

TEST_F(CliCopybookTest, MissingCopybookIsAWarningAndWrittenOneCompiles) {
    write("cust.kform", copylibForm("CUST", "Y"));
    ok({"import", "cust.kform"});

    ProcessResult r = korvante({"generate", "CUST"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_NE(r.err.find("warning: Copylib CUSTREC.CPY: not found where cobc looks"),
              std::string::npos)
        << describe(r);
    // The control for the compile further down: since the program fails without the copybook, its
    // later success must come from the file written.
    EXPECT_NE(compileProgram(dir_).status, 0) << "cobc took a program without its copybook";

    // The modules from the first run are still here and are simply rewritten; only an existing
    // copybook makes the command refuse.
    r = korvante({"generate", "CUST", "--write-copybook"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_NE(r.out.find("CUSTREC.CPY\n"), std::string::npos) << describe(r);
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << describe(r);
    EXPECT_EQ(read("CUSTREC.CPY"), "       FD CUST    LABEL RECORD IS STANDARD\n"
                                   "             VALUE OF FILE-ID IS 'CUST.DAT'.\n" +
                                       record);
    const ProcessResult cobc = compileProgram(dir_);
    EXPECT_EQ(cobc.status, 0) << cobc.out << cobc.err;

    // Never over a file: refused before anything is written, the copybook as it was.
    write("CUSTREC.CPY", "       01  MINE PIC X.\n");
    // Kept from the successful run, to show that the refused one leaves the program untouched.
    const std::string program = read("FORMOUT9.COB");
    r = korvante({"generate", "CUST", "--write-copybook"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("CUSTREC.CPY: already exists; --write-copybook never replaces a file"),
              std::string::npos)
        << describe(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("CUSTREC.CPY"), "       01  MINE PIC X.\n");
    EXPECT_EQ(read("FORMOUT9.COB"), program);

    // The copybook there now lacks every name the program uses.
    r = korvante({"generate", "CUST"});
    EXPECT_NE(r.err.find("warning: CUSTREC.CPY has no FD"), std::string::npos) << describe(r);
    EXPECT_NE(r.err.find("warning: Line 3 col 27: CM-CUST-NO is not declared in CUSTREC.CPY"),
              std::string::npos)
        << describe(r);
    // Confirms that the warnings were true, as cobc rejects the program as well.
    EXPECT_NE(compileProgram(dir_).status, 0);
}

TEST_F(CliCopybookTest, WrittenIntoTheOutputDirectoryWithoutTheFdWhenFormout8HasIt) {
    write("cust.kform", copylibForm("CUST", "N", "custrec"));
    ok({"import", "cust.kform"});
    const ProcessResult r = korvante({"generate", "CUST", "--write-copybook", "-o", "out"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << describe(r);
    // cobc looks for the name in capitals.
    EXPECT_EQ(read("out/CUSTREC.CPY"), record);
    // Compiled inside out, where the program and its copybook were both written.
    const ProcessResult cobc = compileProgram(dir_ / "out");
    EXPECT_EQ(cobc.status, 0) << cobc.out << cobc.err;
}

TEST_F(CliCopybookTest, RefusedWithoutACopylibAndInReportMode) {
    writeExampleText();
    ok({"import", "--name", "PLAIN", "cust.txt"});
    ProcessResult r = korvante({"generate", "PLAIN", "--write-copybook"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("names no copylib module: no copybook to write"), std::string::npos)
        << describe(r);
    // No earlier generate ran in this directory, so a FORMOUT here could only come from the
    // refused run.
    EXPECT_FALSE(exists("FORMOUT"));

    // Status 2 rather than 1: the two options conflict whatever the form holds.
    r = korvante({"generate", "PLAIN", "--report", "--write-copybook"});
    EXPECT_EQ(r.status, 2) << describe(r);
}

} // namespace
} // namespace korvante::e2e
