/*
 * Builds complete COBOL programs in a scratch directory and checks the resulting FORMOUT9.COB
 * together with the status and message that buildProgram returns. A test first writes a skeleton,
 * and module files where it needs them, through the fixture's helpers, and then starts the build.
 * Skeleton lines that are exactly a directive are replaced by generated lines or a module's
 * content, while other lines are copied behind six spaces. The failure tests also compare the
 * directory before and after, so that an earlier program survives and nothing extra is left
 * behind.
 */
#include "generator/program_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "golden_file.h"
#include "support/example_form.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

GenerationParameters parameters(const char* program, const char* file, const char* record,
                                const char* key) {
    GenerationParameters p;
    p.sourceProgramName.assign(program);
    // Must follow the assignment above, because the program name is worked out from the source
    // name: CUSTOMERUPDATE gives CUSTOMER, and CUST UPD.CBL gives CUST.
    deriveProgramName(p);
    p.dataFileName.assign(file);
    p.recordName.assign(record);
    p.keyName.assign(key);
    return p;
}

const GenerationParameters custupd = parameters("CUSTUPD.CBL", "CUST", "CM-REC", "CM-KEY");

// The members are public because the captureless lambdas in the failure cases receive the fixture
// by reference and use write() and dir from outside its class.
class ProgramBuilder : public ::testing::Test {
public:
    void SetUp() override {
        dir = scratch_.path().string();
        // A fatal failure in SetUp keeps the test body from running. With an empty dir the helpers
        // would build paths such as /FORMIN3 in the root directory.
        ASSERT_FALSE(dir.empty());
    }
    // GoogleTest calls this even when the test body ended at a failed assertion.
    void TearDown() override { scratch_.release(); }

    void write(const std::string& name, const std::string& text) const {
        test_support::writeFile(dir + "/" + name, text);
    }
    std::string read(const std::string& name) const {
        return test_support::readFile(dir + "/" + name);
    }
    // Directory iteration has no fixed order, so the names go into a set that can be compared
    // directly.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
        return names;
    }
    // Each module holds one line naming it, with a mark in the sequence area that the
    // program must not show, and text up to column 80.
    void writeModules() const {
        for (const char* m : {"FORMOUT", "FORMOUT1", "FORMOUT2", "FORMOUT3", "FORMOUT4", "FORMOUT6",
                              "FORMOUT7", "FORMOUT8"}) {
            // The seven characters "SEQNO *" fill columns 1 to 7, the padded text columns 8 to 79,
            // and the bar column 80. Once the first six are dropped, 74 characters remain, so the
            // bar appears in the program only if nothing is cut too early.
            std::string line = "SEQNO *" + padded(std::string(" ") + m + " LINE", 72) + "|";
            write(m, line + "\n");
        }
    }

    test_support::ScratchDir scratch_{"korvante-builder-"};

    std::string dir;
};

TEST_F(ProgramBuilder, WorkedExampleMatchesGolden) {
    write("FORMIN3", test_support::fileDirectivesSkeleton);
    write("FORMOUT9.COB", std::string(5000, 'x') + "\n"); // an earlier program is replaced
    const ProgramBuild got = buildProgram(custupd, dir);
    EXPECT_EQ(got.result, ProgramBuild::Result::Built) << got.message();
    EXPECT_TRUE(tests::matchesGolden("program_worked_example.txt", read("FORMOUT9.COB")));
    // No module files were written, so the build must manage without them for this skeleton. The
    // exact set also rules out a leftover temporary file.
    EXPECT_EQ(entries(), (std::set<std::string>{"FORMIN3", "FORMOUT9.COB"}));
}

TEST_F(ProgramBuilder, ModulesAreCopiedInPlaceOfTheirDirectives) {
    writeModules();
    // INSERT REMAINDER does not name a module file; the failure cases below show that it needs
    // FORMOUT7.
    write("FORMIN3", " DATA DIVISION.\n"
                     "INSERT FORMOUT8\n"
                     " WORKING-STORAGE SECTION.\n"
                     "INSERT FORMOUT\n"
                     " PROCEDURE DIVISION.\n"
                     "INSERT REMAINDER\n");
    const ProgramBuild got = buildProgram(custupd, dir);
    EXPECT_EQ(got.result, ProgramBuild::Result::Built) << got.message();
    EXPECT_TRUE(tests::matchesGolden("program_modules.txt", read("FORMOUT9.COB")));
}

TEST_F(ProgramBuilder, SkeletonLinesAndDirectives) {
    // The case below uses the first 80 characters. Of these, 74 are kept: the star, 72 dashes and
    // the letter A. BCDEFG is dropped, and with six spaces in front the line fills exactly 80
    // columns.
    const std::string wide = "*" + std::string(72, '-') + "ABCDEFGH"; // 81 characters
    const std::string shift = "      ";
    struct Case {
        const char* name;
        std::string skeleton;
        GenerationParameters params;
        std::string expected;
    };
    // A directive counts only when it starts in column 1, is in capitals and has nothing but
    // spaces after it. The expected texts give copied lines the six-space shift, but an empty line
    // stays empty.
    const std::vector<Case> cases = {
        {"empty skeleton", "", custupd, ""},
        {"no directives: shifted, cut after 74, trailing spaces dropped",
         " IDENTIFICATION DIVISION.   \n\n" + wide.substr(0, 80) + "\n", custupd,
         shift + " IDENTIFICATION DIVISION.\n\n" + shift + wide.substr(0, 74) + "\n"},
        {"directive followed by a comment is text", "INSERT FORMOUT8 *> file layout\n", custupd,
         shift + "INSERT FORMOUT8 *> file layout\n"},
        {"directive with a period added is text", "INSERT CLOSE FILE-NAME.\n", custupd,
         shift + "INSERT CLOSE FILE-NAME.\n"},
        {"indented and lower-case directives are text",
         " INSERT CLOSE FILE-NAME\ninsert close file-name\n", custupd,
         shift + " INSERT CLOSE FILE-NAME\n" + shift + "insert close file-name\n"},
        {"FORMOUT and FORMOUT8 are distinct", "INSERT FORMOUT\nINSERT FORMOUT8\n", custupd,
         shift + "* FORMOUT LINE" + std::string(59, ' ') + "|\n" + shift + "* FORMOUT8 LINE" +
             std::string(58, ' ') + "|\n"},
        {"a repeated directive is replaced each time",
         "INSERT CLOSE FILE-NAME\nINSERT FORMOUT\nINSERT CLOSE FILE-NAME   \nINSERT FORMOUT\n",
         custupd,
         "               CLOSE CUST\n" + shift + "* FORMOUT LINE" + std::string(59, ' ') +
             "|\n               CLOSE CUST\n" + shift + "* FORMOUT LINE" + std::string(59, ' ') +
             "|\n"},
        {"full key and file names: START from the lowest key ends in column 75",
         "INSERT LOW-VALUES RECORD-KEY\n",
         parameters("CUSTUPD.CBL", "CUSTFILE", "CM-REC", "CUSTOMER-MASTER-KEY"),
         "           MOVE LOW-VALUES TO CUSTOMER-MASTER-KEY.\n"
         "           START CUSTFILE KEY NOT LESS THAN CUSTOMER-MASTER-KEY INVALID KEY\n"},
        {"the key field count as an item", "INSERT KEY-FIELD-COUNT\n", custupd,
         "       01  KEY-FIELD-COUNT            PIC 9 VALUE 1.\n"},
        {"SELECT keeps the file name at full width", "INSERT FILE ASSIGN\n",
         parameters("CUSTUPD.CBL", "CUSTFILE", "CM-REC", "CM-KEY"),
         "           SELECT CUSTFILE ASSIGN TO DISK\n"},
        {"program name without a period", "INSERT PROGRAM-ID\n",
         parameters("CUSTOMERUPDATE", "CUST", "CM-REC", "CM-KEY"),
         "       PROGRAM-ID.     CUSTOMER.\n"},
        {"program name cut at its first space", "INSERT PROGRAM-ID\n",
         parameters("CUST UPD.CBL", "CUST", "CM-REC", "CM-KEY"), "       PROGRAM-ID.     CUST.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty directory, so a FORMOUT9.COB from the case before cannot
        // pass for this one's result.
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeModules();
        write("FORMIN3", c.skeleton);
        const ProgramBuild got = buildProgram(c.params, dir);
        EXPECT_EQ(got.result, ProgramBuild::Result::Built) << got.message();
        EXPECT_EQ(read("FORMOUT9.COB"), c.expected);
    }
    // Eleven leading spaces and 64 characters of text make 75, which confirms the column stated in
    // the name of the case above.
    const std::string start =
        "           START CUSTFILE KEY NOT LESS THAN CUSTOMER-MASTER-KEY INVALID KEY";
    EXPECT_EQ(start.size(), 75u);
}

TEST_F(ProgramBuilder, FailuresLeaveAnEarlierProgramAlone) {
    const std::string earlier = "       EARLIER PROGRAM.\n";
    struct Case {
        const char* name;
        void (*prepare)(const ProgramBuilder&);
        ProgramBuild::Result result;
        // Looked for anywhere in the message, so a case can give just the file name where the rest
        // of the wording does not matter.
        const char* messagePart;
    };
    const std::vector<Case> cases = {
        {"skeleton missing", [](const ProgramBuilder&) {}, ProgramBuild::Result::SkeletonMissing,
         "ERROR ON OPEN FORMIN2"},
        {"skeleton is a directory",
         [](const ProgramBuilder& t) { fs::create_directory(t.dir + "/FORMIN3"); },
         ProgramBuild::Result::Failed, "FORMIN3"},
        // Reading the memory of a process at address 0 fails with an I/O error.
        {"skeleton cannot be read",
         [](const ProgramBuilder& t) { fs::create_symlink("/proc/self/mem", t.dir + "/FORMIN3"); },
         ProgramBuild::Result::Failed, "Cannot read FORMIN3: input/output error"},
        {"module cannot be read",
         [](const ProgramBuilder& t) {
             t.write("FORMIN3", "INSERT FORMOUT\n");
             // The module written by writeModules has to go first, because a symlink cannot be
             // created under a name already in use.
             fs::remove(t.dir + "/FORMOUT");
             fs::create_symlink("/proc/self/mem", t.dir + "/FORMOUT");
         },
         ProgramBuild::Result::Failed, "Cannot read FORMOUT: input/output error"},
        // One byte over the limit, as a hole: refused before a line of it is read.
        {"skeleton too large",
         [](const ProgramBuilder& t) {
             t.write("FORMIN3", " DATA DIVISION.\n");
             // resize_file works on an existing file, which is why a short skeleton is written
             // first.
             fs::resize_file(t.dir + "/FORMIN3", skeletonSizeLimit + 1);
         },
         ProgramBuild::Result::Failed,
         "Cannot read FORMIN3: larger than 16 MiB, too large for a skeleton"},
        {"module missing",
         [](const ProgramBuilder& t) {
             t.write("FORMIN3", "INSERT REMAINDER\n");
             fs::remove(t.dir + "/FORMOUT7");
         },
         ProgramBuild::Result::Failed, "FORMOUT7"},
        {"module is a directory",
         [](const ProgramBuilder& t) {
             t.write("FORMIN3", " DATA DIVISION.\nINSERT FORMOUT8\n");
             fs::remove(t.dir + "/FORMOUT8");
             fs::create_directory(t.dir + "/FORMOUT8");
         },
         ProgramBuild::Result::Failed, "FORMOUT8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeModules();
        // Written before prepare runs, so every failure meets an existing program that it could
        // damage.
        write("FORMOUT9.COB", earlier);
        c.prepare(*this);
        // Taken after prepare, so that the obstacles themselves belong to the expected state and
        // just the build's own changes would show.
        const auto before = entries();
        const ProgramBuild got = buildProgram(custupd, dir);
        EXPECT_EQ(got.result, c.result);
        EXPECT_NE(got.message().find(c.messagePart), std::string::npos) << got.message();
        // The message has to stay on one line, whatever system error it carries.
        EXPECT_EQ(got.message().find('\n'), std::string::npos) << got.message();
        EXPECT_EQ(read("FORMOUT9.COB"), earlier);
        EXPECT_EQ(entries(), before); // no temporary file left behind
    }
    // The directory still holds the last case, with a directory in place of FORMOUT8, so this line
    // depends on that case staying last. Here the whole message is compared and not a part of it.
    EXPECT_EQ(buildProgram(custupd, dir).message(), "Cannot read FORMOUT8: not a readable file");
}

// The screen dialect reads its own skeleton and also fills in the screen section.
TEST_F(ProgramBuilder, ScreenDialectSkeletonAndItsDirective) {
    writeModules();
    write("FORMOUT5", "SEQNUM     05  LINE 01 COL 02 VALUE \"A\".\n");
    // Both skeletons share these lines; the extra first line of FORMIN3S shows in the output which
    // of the two was read.
    const std::string skeleton = " SCREEN SECTION.\nINSERT FORMOUT5\nINSERT CLOSE FILE-NAME\n";
    write("FORMIN3", skeleton);
    write("FORMIN3S", "*> screen\n" + skeleton);

    ProgramBuild got = buildProgram(custupd, dir, Dialect::Screen);
    EXPECT_EQ(got.result, ProgramBuild::Result::Built) << got.message();
    EXPECT_EQ(read("FORMOUT9.COB"), "      *> screen\n"
                                    "       SCREEN SECTION.\n"
                                    "           05  LINE 01 COL 02 VALUE \"A\".\n"
                                    "               CLOSE CUST\n");

    // In a classic skeleton the line is ordinary text.
    got = buildProgram(custupd, dir);
    EXPECT_EQ(got.result, ProgramBuild::Result::Built) << got.message();
    // FORMOUT5 exists in the directory, yet the classic build must not insert it.
    EXPECT_EQ(read("FORMOUT9.COB"), "       SCREEN SECTION.\n"
                                    "      INSERT FORMOUT5\n"
                                    "               CLOSE CUST\n");

    // Without FORMIN3S the screen dialect reports it and leaves the program alone; the run
    // goes on.
    fs::remove(dir + "/FORMIN3S");
    got = buildProgram(custupd, dir, Dialect::Screen);
    // A missing skeleton gives Failed here, whereas the classic dialect answers with
    // SkeletonMissing.
    EXPECT_EQ(got.result, ProgramBuild::Result::Failed);
    EXPECT_EQ(got.message(), "Cannot read FORMIN3S: no such file");
    // This is still the output of the classic build above, untouched by the failed one.
    EXPECT_EQ(read("FORMOUT9.COB"), "       SCREEN SECTION.\n"
                                    "      INSERT FORMOUT5\n"
                                    "               CLOSE CUST\n");
}

TEST_F(ProgramBuilder, UnwritableProgramIsReported) {
    write("FORMIN3", "INSERT CLOSE FILE-NAME\n");
    fs::create_directory(dir + "/FORMOUT9.COB");
    const ProgramBuild got = buildProgram(custupd, dir);
    EXPECT_EQ(got.result, ProgramBuild::Result::Failed);
    // rfind with position 0 tests for a prefix; the system's reason after the colon is left open.
    EXPECT_EQ(got.message().rfind("Cannot write FORMOUT9.COB: ", 0), 0u) << got.message();
    EXPECT_EQ(entries(), (std::set<std::string>{"FORMIN3", "FORMOUT9.COB"}));
    EXPECT_TRUE(fs::is_directory(dir + "/FORMOUT9.COB"));
}

} // namespace
} // namespace korvante
