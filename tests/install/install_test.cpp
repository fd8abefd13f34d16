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

// The files of an install under prefix (a prefix such as "usr/" or empty); the package adds
// its changelog and its lintian overrides.
enum class Layout {
    Install,
    Package
};
std::set<std::string> expectedFiles(const std::string& prefix, Layout layout) {
    std::set<std::string> files = {prefix + "bin/korvante", prefix + "share/man/man1/korvante.1.gz",
                                   prefix + "share/doc/korvante/copyright"};
    for (const auto& name : skeletonNames())
        files.insert(prefix + "share/korvante/skeletons/" + name);
    if (layout == Layout::Package) {
        files.insert(prefix + "share/doc/korvante/changelog.Debian.gz");
        files.insert(prefix + "share/lintian/overrides/korvante");
    }
    return files;
}

// The text of a gzip file, and whether it was made as gzip -n makes it: no file name and no
// time stamp in its header, so that the same text always gives the same bytes.
std::string gunzip(const fs::path& file) {
    ProcessResult r = runProcess({"gzip", "-dc", file.string()});
    EXPECT_EQ(r.status, 0) << describe(r);
    return r.out;
}
void expectReproducibleGzip(const fs::path& file) {
    const std::string bytes = readFile(file);
    ASSERT_GE(bytes.size(), 10u) << file;
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << file;
    EXPECT_EQ(bytes[3] & 0x08, 0) << file << ": the original file name is stored";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file << ": a time stamp is stored";
}

// A binary without its symbol table and debug sections.
void expectStripped(const fs::path& program) {
    if (!onPath("readelf")) GTEST_SKIP() << "readelf is not installed (binutils)";
    ProcessResult sections = runProcess({"readelf", "-S", "-W", program.string()});
    ASSERT_EQ(sections.status, 0) << describe(sections);
    for (const char* section : {" .symtab ", " .debug_info ", " .debug_line "})
        EXPECT_EQ(sections.out.find(section), std::string::npos) << program << " has " << section;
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
    expectStripped(program);

    const fs::path skeleton = installedSkeletonPath(program);
    EXPECT_EQ(skeleton, root / "share/korvante/skeletons/FORMIN3");
    EXPECT_EQ(readFile(skeleton), readFile(sourceDir / "skeletons/FORMIN3"));
    for (const auto& name : skeletonNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(installedSkeletonPath(program, name)),
                  readFile(sourceDir / "skeletons" / name));
    }
    const fs::path page = root / "share/man/man1/korvante.1.gz";
    EXPECT_EQ(gunzip(page), readFile(sourceDir / "docs/korvante.1"));
    expectReproducibleGzip(page);
    EXPECT_EQ(readFile(root / "share/doc/korvante/copyright"),
              readFile(sourceDir / "packaging/copyright"));

    // A generation from the command line in a directory without FORMIN3 takes the installed
    // sample and says so.
    const test_support::ScratchDir workScratch("korv-installed-");
    const std::filesystem::path& work = workScratch.path();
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
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }

    // cmake --install --strip of this build tree, as make install runs it, under dir_/prefix (a
    // path with a space, as a home directory may have).
    fs::path install() {
        const fs::path prefix = dir_ / "my prefix";
        ProcessResult r = runProcess({KORVANTE_CMAKE, "--install", KORVANTE_BUILD_DIR, "--prefix",
                                      prefix.string(), "--strip"});
        EXPECT_EQ(r.status, 0) << describe(r);
        return prefix;
    }

    test_support::ScratchDir scratch_{"korv-install-"};

    fs::path dir_;
};

TEST_F(InstallTest, PrefixHoldsTheProgramItsManPageAndSkeletonsAndTheProgramRuns) {
    const fs::path prefix = install();
    EXPECT_EQ(filesUnder(prefix), expectedFiles("", Layout::Install));
    expectWorkingProgram(prefix);
}

TEST_F(InstallTest, ManFindsTheInstalledPageAndRendersItWithoutWarnings) {
    if (!onPath("man") || !onPath("groff")) GTEST_SKIP() << "man or groff is not installed";
    const fs::path prefix = install();
    const fs::path page = prefix / "share/man/man1/korvante.1.gz";

    // Every groff warning, on the page as installed.
    ProcessResult groff =
        runProcess({"sh", "-c", "gzip -dc \"$1\" | groff -man -Tutf8 -ww -z", "sh", page.string()});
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

class PackageTest : public InstallTest {
protected:
    void SetUp() override {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (dpkg-dev, file)";
        InstallTest::SetUp();
    }

    // The .deb that cpack makes of this build tree, unpacked under dir_/root.
    fs::path package() {
        const fs::path out = dir_ / "package";
        ProcessResult cpack = runProcess({KORVANTE_CPACK, "--config",
                                          std::string(KORVANTE_BUILD_DIR) + "/CPackConfig.cmake",
                                          "-G", "DEB", "-B", out.string()});
        EXPECT_EQ(cpack.status, 0) << describe(cpack);
        std::vector<fs::path> debs;
        for (const auto& e : fs::directory_iterator(out))
            if (e.path().extension() == ".deb") debs.push_back(e.path());
        EXPECT_EQ(debs.size(), 1u);
        if (debs.size() != 1) return {};
        ProcessResult unpack =
            runProcess({"dpkg-deb", "-x", debs.front().string(), (dir_ / "root").string()});
        EXPECT_EQ(unpack.status, 0) << describe(unpack);
        return debs.front();
    }
};

TEST_F(PackageTest, HoldsTheSameFilesAndDependsOnTheRuntimeLibraries) {
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());

    std::string arch = runProcess({"dpkg", "--print-architecture"}).out;
    arch.erase(arch.find_last_not_of('\n') + 1);
    EXPECT_EQ(controlField(deb, "Package"), "korvante");
    EXPECT_EQ(controlField(deb, "Architecture"), arch);
    EXPECT_EQ(controlField(deb, "Section"), "devel");
    EXPECT_EQ(deb.filename(), "korvante_" + controlField(deb, "Version") + "_" + arch + ".deb");
    EXPECT_NE(controlField(deb, "Maintainer").find('@'), std::string::npos);
    // The synopsis and every line of the long description fit 80 columns as apt shows them.
    std::istringstream description(controlField(deb, "Description"));
    int lines = 0;
    for (std::string line; std::getline(description, line); ++lines)
        EXPECT_LE(line.size() + 1, 80u) << line;
    EXPECT_GE(lines, 2);
    // Read from the binary by dpkg-shlibdeps: the runtime libraries, with versions.
    const std::string depends = controlField(deb, "Depends");
    for (const char* library : {"libncursesw6 (>=", "libsqlite3-0 (>=", "libc6 (>="})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;

    ProcessResult contents = runProcess({"dpkg-deb", "-c", deb.string()});
    ASSERT_EQ(contents.status, 0) << describe(contents);
    std::istringstream entries(contents.out);
    for (std::string line; std::getline(entries, line);)
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;

    const fs::path root = dir_ / "root";
    EXPECT_EQ(filesUnder(root), expectedFiles("usr/", Layout::Package));
    expectWorkingProgram(root / "usr");
    const fs::path changelog = root / "usr/share/doc/korvante/changelog.Debian.gz";
    expectReproducibleGzip(changelog);
    // The entry is signed by the package's maintainer.
    EXPECT_NE(gunzip(changelog).find("\n -- " + controlField(deb, "Maintainer") + "  "),
              std::string::npos)
        << gunzip(changelog);
    EXPECT_EQ(
        readFile(root / "usr/share/doc/korvante/copyright")
            .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
                   0),
        0u);
}

// Debian's own checker finds no error and no warning; what it would warn of is overridden, with
// the reason, in the package's lintian overrides.
TEST_F(PackageTest, PassesLintian) {
    if (!onPath("lintian")) GTEST_SKIP() << "lintian is not installed";
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    ProcessResult lintian = runProcess({"lintian", "--fail-on", "error,warning", deb.string()});
    EXPECT_EQ(lintian.status, 0) << describe(lintian);
    std::istringstream lines(lintian.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
    // Every override still matches a tag: none is left over from an older package.
    EXPECT_EQ(lintian.out.find("unused-override"), std::string::npos) << lintian.out;
}

// The version CMake builds is the one --version, the man page, the package and its changelog
// give.
TEST_F(PackageTest, VersionIsTheSameEverywhere) {
    const std::string version = KORVANTE_PROJECT_VERSION;
    ProcessResult shown = runProcess({std::string(KORVANTE_BUILD_DIR) + "/korvante", "--version"});
    EXPECT_EQ(shown.out, "korvante version " + version + "\n") << describe(shown);

    const std::string page = readFile(sourceDir / "docs/korvante.1");
    const std::string th = page.substr(
        page.find("\n.TH "), page.find('\n', page.find("\n.TH ") + 1) - page.find("\n.TH "));
    EXPECT_NE(th.find(" \"korvante " + version + "\" "), std::string::npos) << th;

    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    const std::string debianVersion = version + "-" + KORVANTE_DEBIAN_REVISION;
    EXPECT_EQ(controlField(deb, "Version"), debianVersion);
    const std::string changelog = gunzip(dir_ / "root/usr/share/doc/korvante/changelog.Debian.gz");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
              "korvante (" + debianVersion + ") unstable; urgency=medium");
}

// The maintainer of the package is the one configured, else Debian's DEBFULLNAME and DEBEMAIL
// (or DEBEMAIL alone as "Name <address>"); the configured one wins.
TEST_F(InstallTest, MaintainerIsTheConfiguredOneElseDebiansVariables) {
    struct Case {
        std::vector<std::string> environment;
        std::vector<std::string> options;
        std::string maintainer;
    };
    const std::vector<Case> cases = {
        {{"DEBFULLNAME=Ann Example", "DEBEMAIL=ann@example.org"},
         {},
         "Ann Example <ann@example.org>"},
        {{"DEBEMAIL=Bo Example <bo@example.org>"}, {}, "Bo Example <bo@example.org>"},
        {{"DEBFULLNAME=Ann Example", "DEBEMAIL=ann@example.org"},
         {"-DKORVANTE_MAINTAINER=CI Builder <ci@example.org>"},
         "CI Builder <ci@example.org>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maintainer);
        const fs::path build = dir_ / ("build" + std::to_string(n++));
        std::vector<std::string> argv = {"env", "-u",   "DEBFULLNAME", "-u",   "DEBEMAIL",
                                         "-u",  "NAME", "-u",          "EMAIL"};
        argv.insert(argv.end(), c.environment.begin(), c.environment.end());
        for (const std::string& a :
             {std::string(KORVANTE_CMAKE), std::string("-S"), sourceDir.string(), std::string("-B"),
              build.string(), std::string("-DKORVANTE_TESTS=OFF")})
            argv.push_back(a);
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ProcessResult configured = runProcess(argv);
        ASSERT_EQ(configured.status, 0) << describe(configured);
        const std::string config = readFile(build / "CPackConfig.cmake");
        EXPECT_NE(config.find("set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"" + c.maintainer + "\")"),
                  std::string::npos);
        EXPECT_NE(readFile(build / "changelog.Debian").find("\n -- " + c.maintainer + "  "),
                  std::string::npos);
    }
}

} // namespace
} // namespace korvante
