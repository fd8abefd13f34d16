// A library the user may only read is listed, exported and printed all the same, and nothing is
// left beside it: files of mode 444, another user's files in a directory the user may not
// write, a library another user has open with changes still in its log, a disk with almost no
// room, and a read-only file system. Permissions bind root only where the file system says so,
// so the cases of another user run the program as nobody (setpriv) when the tests run as root.

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/cli_steps.h"
#include "support/other_connection.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// The user and group the program runs as in the cases of another user.
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<OtherUser> nobody() {
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr) return std::nullopt;
    return OtherUser{user->pw_uid, user->pw_gid};
}

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// What the commands that only read give for the library of the fixture.
struct Readings {
    std::string list;
    std::string exported;
    std::string all;     // the lines of export --all
    std::string printed; // what print appends to LPT1.PRN
};

class ReadOnlyLibrary : public CliTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CliTest::SetUp());
        // Everyone may pass through the test's directories to reach the library.
        fs::permissions(dir_, fs::perms::all);
        writeExampleText();
        copySkeleton();
        ok({"import", "--name", "CUST", "cust.txt"});
        ok({"import", "--name", "AB", "cust.txt"});
        ok({"generate", "CUST", "-o", "gen"}); // field records, which export reads
        fs::remove_all(dir_ / "gen");
        for (const char* name : {"cust.txt", "FORMIN3"}) fs::remove(dir_ / name);
        fs::create_directory(dir_ / "lib");
        for (const char* name : {"FORMIN.DAT", "FIELDIN.DAT"})
            fs::rename(dir_ / name, dir_ / "lib" / name);
        expected_ = readAs(dir_ / "lib", std::nullopt, dir_ / "expected");
        fs::remove(dir_ / "lib" / "LPT1.PRN");
        ASSERT_EQ(expected_.list, "AB\nCUST\n");
    }

    void TearDown() override {
        for (const fs::path& mount : mounts_) ::umount2(mount.c_str(), MNT_DETACH);
        // Back to the owner, so that everything can be removed.
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            std::error_code ec;
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        CliTest::TearDown();
    }

    // korvante -C lib COMMAND, as the other user when one is given (as root through setpriv).
    static ProcessResult run(const fs::path& lib, const std::optional<OtherUser>& as,
                             const std::vector<std::string>& args) {
        std::vector<std::string> argv;
        if (as)
            argv = {"setpriv", "--reuid=" + std::to_string(as->uid),
                    "--regid=" + std::to_string(as->gid), "--clear-groups"};
        argv.insert(argv.end(), {KORVANTE_BINARY, "-C", lib.string()});
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv);
    }

    // list, export CUST, export --all into out, print CUST; each must succeed.
    static Readings readAs(const fs::path& lib, const std::optional<OtherUser>& as,
                           const fs::path& out) {
        Readings r;
        auto each = [&](const std::vector<std::string>& args) {
            const ProcessResult p = run(lib, as, args);
            EXPECT_EQ(p.status, 0) << ::testing::PrintToString(args) << "\n" << describe(p);
            EXPECT_EQ(p.err, "") << ::testing::PrintToString(args);
            return p.out;
        };
        r.list = each({"list"});
        r.exported = each({"export", "CUST"});
        r.all = each({"export", "--all", out.string()});
        each({"print", "CUST"});
        r.printed = test_support::readFile(lib / "LPT1.PRN");
        return r;
    }

    // An empty directory for export --all that the user given may write.
    fs::path outputFor(const std::string& name, const std::optional<OtherUser>& as) const {
        const fs::path out = dir_ / name;
        fs::create_directory(out);
        if (as) {
            EXPECT_EQ(::chown(out.c_str(), as->uid, as->gid), 0);
        }
        return out / "forms";
    }

    // The printer file made beforehand where the user may not create one.
    static void printerFileFor(const fs::path& lib, const std::optional<OtherUser>& as) {
        test_support::writeFile(lib / "LPT1.PRN", "");
        if (as) {
            EXPECT_EQ(::chown((lib / "LPT1.PRN").c_str(), as->uid, as->gid), 0);
        }
    }

    // Mounts source at target with the options; false when the machine does not allow it.
    bool mountAt(const fs::path& target, const char* type, const char* source, unsigned long flags,
                 const char* options) {
        fs::create_directories(target);
        if (::mount(source, target.c_str(), type, flags, options) != 0) return false;
        mounts_.push_back(target);
        return true;
    }

    void expectReadsAsBefore(const Readings& got, const fs::path& out) {
        EXPECT_EQ(got.list, expected_.list);
        EXPECT_EQ(got.exported, expected_.exported);
        EXPECT_EQ(got.all, out.string() + "/AB.kform\n" + out.string() + "/CUST.kform\n");
        EXPECT_EQ(test_support::readFile(out / "CUST.kform"), expected_.exported);
        EXPECT_EQ(got.printed, expected_.printed);
    }

    Readings expected_;
    std::vector<fs::path> mounts_;
};

// The user may read the files but write neither them nor, in some cases, the directory.
TEST_F(ReadOnlyLibrary, ListExportAndPrintWorkAndLeaveNothingBeside) {
    const std::optional<OtherUser> other = runningAsRoot() ? nobody() : std::nullopt;
    if (runningAsRoot() && !other) GTEST_SKIP() << "no user nobody to read as";
    const fs::path lib = dir_ / "lib";
    struct Case {
        const char* what;
        bool ownFiles; // the files belong to the user who reads them
        std::function<void()> prepare;
    };
    auto owner = [&](bool own) {
        if (!other) return;
        for (const auto& e : fs::directory_iterator(lib))
            ASSERT_EQ(::chown(e.path().c_str(), own ? other->uid : 0, own ? other->gid : 0), 0);
        ASSERT_EQ(::chown(lib.c_str(), own ? other->uid : 0, own ? other->gid : 0), 0);
    };
    const fs::perms readable =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms listable =
        readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const std::vector<Case> cases = {
        {"files of mode 444 in the user's own directory", true,
         [&] {
             owner(true);
             for (const char* f : {"FORMIN.DAT", "FIELDIN.DAT"}) fs::permissions(lib / f, readable);
         }},
        {"the user's own files in a directory of mode 555", true,
         [&] {
             owner(true);
             printerFileFor(lib, other);
             fs::permissions(lib, listable);
         }},
        {"another user's files of mode 644 in that user's directory of mode 755", false,
         [&] {
             owner(false);
             printerFileFor(lib, other);
             fs::permissions(lib, listable | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.ownFiles && !other) continue; // another user needs root to be made
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        const std::set<std::string> before = names(lib);
        const fs::path out =
            outputFor(std::string("out-") + std::to_string(&c - cases.data()), other);
        const Readings got = readAs(lib, other, out);
        expectReadsAsBefore(got, out);
        std::set<std::string> after = before;
        after.insert("LPT1.PRN");
        EXPECT_EQ(names(lib), after) << "a file was made beside the library";
        // Back to the start for the next case.
        fs::permissions(lib, fs::perms::owner_all | listable);
        for (const char* f : {"FORMIN.DAT", "FIELDIN.DAT"})
            fs::permissions(lib / f, readable | fs::perms::owner_write);
        owner(false);
        fs::remove(lib / "LPT1.PRN");
    }
}

// Another user has the library open and has stored a form that is still in the log: a reader
// that may not write sees it through that user's shared index, and leaves nothing behind.
TEST_F(ReadOnlyLibrary, AChangeInAnotherUsersLogIsRead) {
    if (!runningAsRoot()) GTEST_SKIP() << "another user's library needs root to be made";
    const std::optional<OtherUser> other = nobody();
    if (!other) GTEST_SKIP() << "no user nobody to read as";
    const fs::path lib = dir_ / "lib";
    {
        test_support::OtherConnection owner((lib / "FORMIN.DAT").string());
        ASSERT_TRUE(owner.ok());
        const std::string cust = owner.data("CUST  ");
        ASSERT_TRUE(owner.plant("ZZ    ", "ZZ    " + cust.substr(6)));
        ASSERT_TRUE(fs::exists(lib / "FORMIN.DAT-wal"));
        fs::permissions(lib, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        const ProcessResult listed = run(lib, other, {"list"});
        EXPECT_EQ(listed.status, 0) << describe(listed);
        EXPECT_EQ(listed.out, "AB\nCUST\nZZ\n");
        const ProcessResult exported = run(lib, other, {"export", "ZZ"});
        EXPECT_EQ(exported.status, 0) << describe(exported);
        EXPECT_NE(exported.out.find("\nform: ZZ\n"), std::string::npos) << exported.out;
    }
    EXPECT_EQ(names(lib), (std::set<std::string>{"FIELDIN.DAT", "FORMIN.DAT"}));
}

// A file system with less room than SQLite's shared index takes, and one mounted read-only:
// the library is read where it lies, as root (whom only the file system stops).
TEST_F(ReadOnlyLibrary, ALibraryOnAFullOrReadOnlyFileSystemIsRead) {
    if (!runningAsRoot()) GTEST_SKIP() << "mounting needs root";
    const fs::path lib = dir_ / "lib";

    const fs::path small = dir_ / "small";
    if (!mountAt(small, "tmpfs", "tmpfs", 0, "size=512k"))
        GTEST_SKIP() << "this machine allows no mount: " << std::strerror(errno);
    for (const char* f : {"FORMIN.DAT", "FIELDIN.DAT"}) fs::copy_file(lib / f, small / f);
    {
        // Filled up to 16 KiB: the shared index would take 32.
        struct statvfs room {};
        ASSERT_EQ(::statvfs(small.c_str(), &room), 0);
        std::ofstream fill(small / "fill");
        fill << std::string(room.f_bavail * room.f_frsize - 16 * 1024, 'x');
    }
    {
        SCOPED_TRACE("a full file system");
        const fs::path out = outputFor("out-full", std::nullopt);
        expectReadsAsBefore(readAs(small, std::nullopt, out), out);
        EXPECT_EQ(names(small),
                  (std::set<std::string>{"FIELDIN.DAT", "FORMIN.DAT", "LPT1.PRN", "fill"}));
    }

    const fs::path view = dir_ / "view";
    fs::create_directory(view);
    if (!mountAt(view, nullptr, lib.c_str(), MS_BIND, nullptr) ||
        ::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "this machine allows no read-only bind mount: " << std::strerror(errno);
    {
        SCOPED_TRACE("a read-only bind mount");
        const fs::path out = outputFor("out-ro", std::nullopt);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"list"},
                                                     {"export", "CUST"},
                                                     {"export", "--all", out.string()}}) {
            const ProcessResult r = run(view, std::nullopt, args);
            EXPECT_EQ(r.status, 0) << describe(r);
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(run(view, std::nullopt, {"list"}).out, expected_.list);
        EXPECT_EQ(run(view, std::nullopt, {"export", "CUST"}).out, expected_.exported);
        EXPECT_EQ(test_support::readFile(out / "CUST.kform"), expected_.exported);
        // The form is read; only the printer file cannot be written there.
        const ProcessResult printed = run(view, std::nullopt, {"print", "CUST"});
        EXPECT_EQ(printed.status, 1);
        EXPECT_EQ(printed.err, "korvante: not printed: LPT1.PRN: Read-only file system\n");
        EXPECT_EQ(names(view), (std::set<std::string>{"FIELDIN.DAT", "FORMIN.DAT"}));
    }
}

} // namespace
} // namespace korvante::e2e
