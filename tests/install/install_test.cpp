// The installed program and the Debian package, made from this build tree into scratch
// directories of their own: `cmake --install --prefix`, then cpack with the DEB generator.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/install_paths.h"
#include "e2e/tmux_harness.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

using e2e::ProcessResult;
using e2e::runProcess;
using test_support::readFile;

bool onPath(const std::string& program) {
    return runProcess({"sh", "-c", "command -v " + program + " >/dev/null"}).status == 0;
}

std::string describe(const ProcessResult& r) {
    return "status " + std::to_string(r.status) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

const fs::path sourceDir = KORVANTE_SOURCE_DIR;

// The sample skeletons as kept with the sources: every file of skeletons/.
std::vector<std::string> skeletonNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sourceDir / "skeletons"))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every regular file under root, as paths relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

// The files of an install under prefix (a prefix such as "usr/" or empty).
std::set<std::string> expectedFiles(const std::string& prefix) {
    std::set<std::string> files = {prefix + "bin/korvante", prefix + "share/man/man1/korvante.1",
                                   prefix + "share/doc/korvante/README.md"};
    for (const auto& name : skeletonNames())
        files.insert(prefix + "share/korvante/skeletons/" + name);
    return files;
}

// The installed program runs, and finds the sample skeleton that came with it.
void expectWorkingProgram(const fs::path& root) {
    const fs::path program = root / "bin" / "korvante";
    struct stat st {};
    ASSERT_EQ(stat(program.c_str(), &st), 0) << program;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << program;

    ProcessResult version = runProcess({program.string(), "--version"});
    EXPECT_EQ(version.status, 0) << describe(version);
    EXPECT_EQ(version.out.rfind("korvante version ", 0), 0u) << version.out;
    ProcessResult help = runProcess({program.string(), "--help"});
    EXPECT_EQ(help.status, 0) << describe(help);
    EXPECT_NE(help.out.find("usage: korvante"), std::string::npos) << help.out;

    const fs::path skeleton = installedSkeletonPath(program);
    EXPECT_EQ(skeleton, root / "share/korvante/skeletons/FORMIN3");
    EXPECT_EQ(readFile(skeleton), readFile(sourceDir / "skeletons/FORMIN3"));
    for (const auto& name : skeletonNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(installedSkeletonPath(program, name)),
                  readFile(sourceDir / "skeletons" / name));
    }
    EXPECT_EQ(readFile(root / "share/man/man1/korvante.1"),
              readFile(sourceDir / "docs/korvante.1"));

    // A generation from the command line in a directory without FORMIN3 takes the installed
    // sample and says so.
    const fs::path work = test_support::makeTempDir("korv-installed-");
    ASSERT_FALSE(work.empty());
    test_support::writeFile(work / "cust.txt", " Customer No   999999\n");
    ProcessResult imported =
        runProcess({program.string(), "-C", work.string(), "import", "--name", "CUST", "cust.txt"});
    EXPECT_EQ(imported.status, 0) << describe(imported);
    ProcessResult generated =
        runProcess({program.string(), "-C", work.string(), "generate", "CUST"});
    EXPECT_EQ(generated.status, 0) << describe(generated);
    EXPECT_EQ(generated.err,
              "korvante: skeleton " + skeleton.string() + " (the installed sample)\n");
    EXPECT_TRUE(fs::is_regular_file(work / "FORMOUT9.COB"));
    std::error_code ec;
    fs::remove_all(work, ec);
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::makeTempDir("korv-install-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // cmake --install of this build tree under dir_/prefix (a path with a space, as a home
    // directory may have).
    fs::path install() {
        const fs::path prefix = dir_ / "my prefix";
        ProcessResult r = runProcess(
            {KORVANTE_CMAKE, "--install", KORVANTE_BUILD_DIR, "--prefix", prefix.string()});
        EXPECT_EQ(r.status, 0) << describe(r);
        return prefix;
    }

    fs::path dir_;
};

TEST_F(InstallTest, PrefixHoldsTheProgramItsManPageAndSkeletonsAndTheProgramRuns) {
    const fs::path prefix = install();
    EXPECT_EQ(filesUnder(prefix), expectedFiles(""));
    expectWorkingProgram(prefix);
}

TEST_F(InstallTest, ManFindsTheInstalledPageAndRendersItWithoutWarnings) {
    if (!onPath("man") || !onPath("groff")) GTEST_SKIP() << "man or groff is not installed";
    const fs::path prefix = install();
    const fs::path page = prefix / "share/man/man1/korvante.1";

    // Every groff warning, on the page as installed.
    ProcessResult groff = runProcess({"groff", "-man", "-Tutf8", "-ww", "-z", page.string()});
    EXPECT_EQ(groff.status, 0) << describe(groff);
    EXPECT_EQ(groff.err, "");

    // man finds it by name under the prefix's man directory (as MANPATH would), renders it
    // without warnings, and its NAME line is what whatis and apropos show.
    ProcessResult man =
        runProcess({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "MANPAGER=cat", "MAN_DISABLE_SECCOMP=1",
                    "man", "--warnings", "-M", (prefix / "share/man").string(), "korvante"});
    EXPECT_EQ(man.status, 0) << describe(man);
    EXPECT_EQ(man.err, "");
    for (const char* heading : {"NAME", "SYNOPSIS", "MAIN MENU", "PAINTER", "SUBCOMMANDS", "FILES",
                                "EXIT STATUS", "ENVIRONMENT"}) {
        EXPECT_NE(man.out.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
    }
    if (onPath("lexgrog")) {
        ProcessResult whatis = runProcess({"lexgrog", page.string()});
        EXPECT_EQ(whatis.status, 0) << describe(whatis);
        EXPECT_NE(whatis.out.find("\"korvante - COBOL screen designer"), std::string::npos)
            << whatis.out;
    }
}

// The fields of a .deb's control file, one per name asked.
std::string controlField(const fs::path& deb, const std::string& name) {
    ProcessResult r = runProcess({"dpkg-deb", "-f", deb.string(), name});
    EXPECT_EQ(r.status, 0) << describe(r);
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
}

TEST_F(InstallTest, DebianPackageHoldsTheSameFilesAndDependsOnTheRuntimeLibraries) {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (dpkg-dev, file)";

    const fs::path out = dir_ / "package";
    ProcessResult cpack = runProcess({KORVANTE_CPACK, "--config",
                                      std::string(KORVANTE_BUILD_DIR) + "/CPackConfig.cmake", "-G",
                                      "DEB", "-B", out.string()});
    ASSERT_EQ(cpack.status, 0) << describe(cpack);
    std::vector<fs::path> debs;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") debs.push_back(e.path());
    ASSERT_EQ(debs.size(), 1u);
    const fs::path deb = debs.front();

    std::string arch = runProcess({"dpkg", "--print-architecture"}).out;
    arch.erase(arch.find_last_not_of('\n') + 1);
    EXPECT_EQ(controlField(deb, "Package"), "korvante");
    EXPECT_EQ(controlField(deb, "Architecture"), arch);
    EXPECT_EQ(controlField(deb, "Section"), "devel");
    EXPECT_EQ(deb.filename(), "korvante_" + controlField(deb, "Version") + "_" + arch + ".deb");
    EXPECT_NE(controlField(deb, "Maintainer").find('@'), std::string::npos);
    EXPECT_NE(controlField(deb, "Description"), "");
    // Read from the binary by dpkg-shlibdeps: the runtime libraries, with versions.
    const std::string depends = controlField(deb, "Depends");
    for (const char* library : {"libncursesw6 (>=", "libsqlite3-0 (>=", "libc6 (>="})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;

    ProcessResult contents = runProcess({"dpkg-deb", "-c", deb.string()});
    ASSERT_EQ(contents.status, 0) << describe(contents);
    std::istringstream lines(contents.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;

    const fs::path root = dir_ / "root";
    ProcessResult unpack = runProcess({"dpkg-deb", "-x", deb.string(), root.string()});
    ASSERT_EQ(unpack.status, 0) << describe(unpack);
    EXPECT_EQ(filesUnder(root), expectedFiles("usr/"));
    expectWorkingProgram(root / "usr");
}

} // namespace
} // namespace korvante
