// The worked example of the README, run as it stands there: a form file kept in git and the
// Makefile that regenerates and compiles its program when the form file changes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/cli_steps.h"

namespace korvante::e2e {
namespace {

bool onPath(const std::string& program) {
    return runProcess({"sh", "-c", "command -v " + program + " >/dev/null"}).status == 0;
}

// The Makefile as the README shows it.
std::string readmeMakefile() {
    const std::string readme =
        test_support::readFile(std::filesystem::path(KORVANTE_SOURCE_DIR) / "README.md");
    const auto marker = readme.find("<!-- worked example: the Makefile");
    if (marker == std::string::npos) return {};
    const std::string open = "```make\n";
    const auto start = readme.find(open, marker);
    const auto end = readme.find("\n```\n", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return readme.substr(start + open.size(), end + 1 - start - open.size());
}

TEST_F(CliTest, ReadmeWorkedExampleRebuildsTheProgramWhenTheFormFileChanges) {
    for (const char* tool : {"make", "cobc", "git"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string makefile = readmeMakefile();
    ASSERT_NE(makefile, "") << "no Makefile block after the marker in README.md";

    // The form, painted elsewhere (here imported from text), exported into the project.
    writeExampleText();
    std::filesystem::create_directories(dir_ / "project/forms");
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"export", "CUST", "-o", "project/forms/CUST.kform"});
    write("project/skeleton/FORMIN3", test_support::readFile(test_support::skeletonPath()));
    write("project/Makefile", makefile);
    const std::filesystem::path project = dir_ / "project";
    auto in = [&](const std::string& command) {
        return runProcess(
            {"sh", "-c", "cd " + detail::shellQuote(project.string()) + " && " + command});
    };
    ASSERT_EQ(in("git init -q && git add forms skeleton Makefile && git -c user.name=t -c "
                 "user.email=t@example.invalid commit -qm forms")
                  .status,
              0);

    const std::string make = "make KORVANTE=" + detail::shellQuote(KORVANTE_BINARY);
    ProcessResult built = in(make);
    ASSERT_EQ(built.status, 0) << describe(built);
    struct stat st {};
    ASSERT_EQ(::stat((project / "bin/CUST").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(in(make + " -q").status, 0) << "nothing changed, nothing to do";

    // The form file edited as text: git shows the one line, make builds the program again.
    std::string form = read("project/forms/CUST.kform");
    form.replace(form.find("| Sales "), 8, "| Total ");
    write("project/forms/CUST.kform", form);
    ProcessResult diff = in("git diff --numstat");
    EXPECT_EQ(diff.out, "1\t1\tforms/CUST.kform\n") << describe(diff);
    EXPECT_EQ(in(make + " -q").status, 1) << "the form file changed";
    built = in(make);
    ASSERT_EQ(built.status, 0) << describe(built);
    EXPECT_NE(read("project/build/CUST/FORMOUT9.COB").find("Total"), std::string::npos);
    EXPECT_EQ(in(make + " -q").status, 0);
}

} // namespace
} // namespace korvante::e2e
