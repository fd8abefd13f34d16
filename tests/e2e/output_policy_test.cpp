// How the subcommands treat what they find where they write: links planted in an output
// directory, the protection of a file they replace, a stop signal in the middle of a batch of
// files and a full disk. The real binary on real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cli_steps.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

// Gives the tests a library that already holds the form CUST, imported from the example text.
class OutputPolicy : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        writeExampleText();
        ok({"import", "--name", "CUST", "cust.txt"});
    }
    // Looks at the name itself with lstat, so a link would give its own mode and not its target's.
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    mode_t modeOf(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::lstat((dir_ / name).c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    }
    bool isLink(const std::string& name) const { return fs::is_symlink(dir_ / name); }
    // Names in the directory that start with a dot: pending files left behind.
    std::vector<std::string> hiddenFiles(const std::string& name) const {
        // Full paths are collected, so a comparison with an empty list that fails prints which
        // files were left.
        std::vector<std::string> hidden;
        for (const auto& e : fs::directory_iterator(dir_ / name))
            if (e.path().filename().string().starts_with(".")) hidden.push_back(e.path());
        return hidden;
    }
};

TEST_F(OutputPolicy, GenerateReplacesLinksInItsDirectoryAndWritesNothingThroughThem) {
    copySkeleton();
    write("outside.txt", "a file of its own\n");
    fs::create_directory(dir_ / "out");
    // A relative target counts from the link's own directory, so ../FORMIN.DAT in out is the
    // library. The four links cover the library, an existing text file (twice) and a name that
    // does not exist yet, which a write through the link would create.
    fs::create_symlink("../FORMIN.DAT", dir_ / "out/FORMOUT3");
    fs::create_symlink("../outside.txt", dir_ / "out/FORMOUT");
    fs::create_symlink("../made-through-a-link", dir_ / "out/FORMOUT1");
    fs::create_symlink("../outside.txt", dir_ / "out/FORMOUT9.COB");
    const std::string library = read("FORMIN.DAT");

    ProcessResult r = korvante({"generate", "CUST", "-o", "out"});
    EXPECT_EQ(r.status, 0) << describe(r);
    // Compared as a plain truth value, so a failure prints the message and not the bytes of both
    // libraries.
    EXPECT_TRUE(read("FORMIN.DAT") == library) << "the library changed";
    EXPECT_EQ(read("outside.txt"), "a file of its own\n");
    EXPECT_FALSE(fs::exists(dir_ / "made-through-a-link"));
    for (const char* module : {"out/FORMOUT3", "out/FORMOUT", "out/FORMOUT1", "out/FORMOUT9.COB"}) {
        // The link must have given way to a file with content. Unchanged targets alone would also
        // be seen if generate had skipped these names.
        EXPECT_FALSE(isLink(module)) << module;
        EXPECT_FALSE(read(module).empty()) << module;
    }
    ok({"list"});
}

TEST_F(OutputPolicy, PrintAppendsThroughNoLinkButToADevice) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& dir);
        std::string message; // empty: printed
    };
    const Case cases[] = {
        {"a symbolic link to the library",
         [](const fs::path& dir) { fs::create_symlink("FORMIN.DAT", dir / "LPT1.PRN"); },
         "korvante: not printed: LPT1.PRN: is a symbolic link to another file; not followed\n"},
        {"a second name of the library",
         [](const fs::path& dir) { fs::create_hard_link(dir / "FORMIN.DAT", dir / "LPT1.PRN"); },
         "korvante: not printed: LPT1.PRN: has other names (hard links); not written\n"},
        {"a symbolic link to a device",
         [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "LPT1.PRN"); }, ""},
    };
    for (const auto& c : cases) {
        // Removes the link planted by the case before, not what it points to, and does nothing
        // when the name is absent.
        fs::remove(dir_ / "LPT1.PRN");
        c.plant(dir_);
        const std::string library = read("FORMIN.DAT");
        ProcessResult r = korvante({"print", "CUST"});
        // An empty message stands for success: status 0 and nothing on the error output. The other
        // cases expect status 1 and exactly their message.
        EXPECT_EQ(r.status, c.message.empty() ? 0 : 1) << c.what << "\n" << describe(r);
        EXPECT_EQ(r.err, c.message) << c.what;
        EXPECT_TRUE(read("FORMIN.DAT") == library) << c.what << ": the library changed";
        EXPECT_EQ(ok({"list"}), "CUST\n") << c.what;
    }
}

TEST_F(OutputPolicy, ReplacedFilesKeepTheirMode) {
    copySkeleton();
    struct Case {
        std::vector<std::string> command;
        std::string file;
    };
    const Case cases[] = {
        {{"export", "CUST", "-o", "f.kform"}, "f.kform"},
        {{"export", "--all", "all"}, "all/CUST.kform"},
        {{"generate", "CUST", "-o", "gen"}, "gen/FORMOUT3"},
        {{"generate", "CUST", "-o", "gen"}, "gen/FORMOUT9.COB"},
    };
    for (const auto& c : cases) {
        // Three different modes, because a program that gave new files one fixed mode could match
        // at most one of them.
        for (mode_t mode : {0600, 0640, 0755}) {
            write(c.file, "an earlier file\n");
            // Set with chmod after the write, since the umask may take bits away from the mode a
            // file is created with.
            ASSERT_EQ(::chmod((dir_ / c.file).c_str(), mode), 0);
            ProcessResult r = korvante(c.command);
            EXPECT_EQ(r.status, 0) << c.file << "\n" << describe(r);
            // Shows that the file really was replaced; a command that left it alone would keep the
            // mode as well.
            EXPECT_NE(read(c.file), "an earlier file\n") << c.file;
            EXPECT_EQ(modeOf(c.file), mode) << c.file;
        }
    }
}

// Root may write any file, so these run as nobody in a directory of nobody's.
TEST_F(OutputPolicy, FilesTheUserCouldNotWriteOrThatHaveOtherNamesAreNotReplaced) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run as a second user";
    copySkeleton();
    // These numbers serve the chown calls, while setpriv below takes the names nobody and nogroup.
    // Both must mean the same account, or the ownership cases test something else.
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    auto asNobody = [&](std::vector<std::string> args) {
        // Dropping the supplementary groups keeps root's group rights from reaching the program.
        args.insert(args.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                   KORVANTE_BINARY, "-C", dir_.string()});
        return runProcess(args);
    };
    auto giveAway = [&](const fs::path& path) {
        ASSERT_EQ(::lchown(path.c_str(), nobody, nogroup), 0);
    };
    // The user must be able to create and rename files here. Replacing a file by a rename needs
    // write access to the directory, not to the file, so the refusals below have to come from the
    // program's own checks.
    fs::permissions(dir_, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(dir_)) giveAway(e.path());
    giveAway(dir_);

    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string file;
        void (*prepare)(const fs::path& file);
        std::string message;
    };
    // A case's file is written by root first, so it belongs to root unless prepare gives it away.
    // The second case leaves the owner alone and opens the mode to 0666: the user may write the
    // file but does not own it.
    const Case cases[] = {
        {"a file of mode 0444",
         {"export", "CUST", "-o", "f.kform"},
         "f.kform",
         [](const fs::path& f) {
             ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
         },
         "korvante: f.kform: is read-only for this user (mode 0444); not replaced\n"},
        {"another user's file it may write",
         {"export", "CUST", "-o", "f.kform"},
         "f.kform",
         [](const fs::path& f) { ASSERT_EQ(::chmod(f.c_str(), 0666), 0); },
         "korvante: f.kform: belongs to another user; not replaced\n"},
        {"a file with a second name",
         {"export", "CUST", "-o", "f.kform"},
         "f.kform",
         [](const fs::path& f) {
             ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
             fs::create_hard_link(f, f.parent_path() / "second-name");
         },
         "korvante: f.kform: has other names (2 hard links); not replaced\n"},
        {"a module of mode 0444",
         {"generate", "CUST"},
         "FORMOUT3",
         [](const fs::path& f) {
             ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
         },
         "korvante: FORMOUT3: is read-only for this user (mode 0444); not replaced\n"
         "korvante: FORMOUT9.COB not built: the modules above are incomplete\n"},
    };
    for (const auto& c : cases) {
        fs::remove(dir_ / "second-name");
        // Writing into the file of the case before would keep its owner and mode. After the first
        // case it would still be nobody's, and the second case would no longer meet another user's
        // file.
        fs::remove(dir_ / c.file);
        write(c.file, "an earlier file\n");
        c.prepare(dir_ / c.file);
        struct stat before {};
        ASSERT_EQ(::stat((dir_ / c.file).c_str(), &before), 0);

        ProcessResult r = asNobody(c.command);
        EXPECT_EQ(r.status, 1) << c.what << "\n" << describe(r);
        // Searched for instead of compared whole, so other lines may stand around the message.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << describe(r);
        struct stat after {};
        ASSERT_EQ(::stat((dir_ / c.file).c_str(), &after), 0);
        EXPECT_EQ(read(c.file), "an earlier file\n") << c.what;
        // The same inode means the file was not swapped for a new one, even one with equal
        // content.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(hiddenFiles("."), std::vector<std::string>{}) << c.what;
    }
}

// A library of many forms, imported from form files, so that export --all takes a while.
void fillWithForms(OutputPolicy& t, const std::string& formFile, int count) {
    // The exported text serves as a template in which this line is exchanged for the new name. If
    // the line were missing, replace would throw on the position npos.
    const std::string header = "form: CUST\n";
    std::vector<std::string> args{"import"};
    for (int i = 1; i <= count; ++i) {
        char name[8];
        // Number 42 gives F00042. Six characters and the closing null fit the eight bytes, and so
        // does a number of six digits.
        std::snprintf(name, sizeof name, "F%05d", i);
        std::string text = formFile;
        text.replace(text.find(header), header.size(), std::string("form: ") + name + "\n");
        const std::string path = std::string("kf/") + name + ".kform";
        t.write(path, text);
        args.push_back(path);
    }
    // One import command takes all the files.
    t.ok(args);
}

// Starts the program without waiting for it and without a shell between, so the returned pid is
// the one to signal and its wait status is the program's own. argv[0] must be a path, as execv
// does not search PATH. A failed fork returns -1 to the caller; a failed exec ends the child with
// 127.
pid_t start(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

TEST_F(OutputPolicy, StopSignalsDuringExportAllLeaveNoPendingFiles) {
    // Without -o, export writes the form to standard output, which ok returns. With CUST itself
    // the library then holds 3001 forms.
    fillWithForms(*this, ok({"export", "CUST"}), 3000);
    using namespace std::chrono;
    // Where the signal comes: at once, at the first pending file, once files are in place.
    enum class Point {
        AtOnce,
        FirstPendingFile,
        FilesPlaced
    };
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (Point point : {Point::AtOnce, Point::FirstPendingFile, Point::FilesPlaced}) {
            // Files left by the round before would be counted as placed and trigger the signal too
            // early.
            fs::remove_all(dir_ / "out");
            const pid_t pid =
                start({KORVANTE_BINARY, "-C", dir_.string(), "export", "--all", "out"});
            ASSERT_GT(pid, 0);
            const auto deadline = steady_clock::now() + seconds(20);
            auto reached = [&] {
                if (point == Point::AtOnce) return true;
                // Until the program has made out, the error code turns the iterator into an empty
                // range, so both counts stay 0 and the polling goes on.
                std::error_code ec;
                int pending = 0, placed = 0;
                for (const auto& e : fs::directory_iterator(dir_ / "out", ec))
                    (e.path().filename().string().starts_with(".") ? pending : placed)++;
                // More than 300 of 3001 files is about a tenth of the work, so much of the export
                // is still ahead when the signal arrives.
                return point == Point::FirstPendingFile ? pending > 0 : placed > 300;
            };
            while (!reached() && steady_clock::now() < deadline)
                std::this_thread::sleep_for(microseconds(200));
            // Sent even when the deadline has passed. A program that has already exited is still
            // unreaped, so kill succeeds, but its status then shows a normal exit and the check
            // below fails.
            ASSERT_EQ(::kill(pid, sig), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            const std::string where = std::string(strsignal(sig)) + " at point " +
                                      std::to_string(static_cast<int>(point));
            // The program must die of the signal itself; exiting with a status of its own choice
            // does not count.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << where;
            // A signal sent at once may arrive before the directory has been made.
            if (fs::exists(dir_ / "out")) {
                EXPECT_EQ(hiddenFiles("out"), std::vector<std::string>{}) << where;
            }
        }
    }
}

// A file system of 1 MiB, where root may mount one.
class FullFileSystem : public OutputPolicy {
protected:
    void SetUp() override {
        OutputPolicy::SetUp();
        disk_ = dir_ / "disk";
        fs::create_directory(disk_);
        // A skip here keeps the test body from running, but TearDown still runs, so mounted_ is
        // set only after the mount has succeeded.
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        // Unmounted before the base class tears down, so that disk_ is an ordinary directory again
        // by then. MNT_DETACH takes the mount out of the tree even while something still uses it.
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        OutputPolicy::TearDown();
    }
    // Fills the disk up to free bytes.
    void fillUpTo(std::size_t free) const {
        const int fd = ::open((disk_ / "fill").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(1024, 'x');
        // Appends 1 KiB at a time and asks for the remaining space before each block. It also
        // stops when the space cannot be read or a write fails, so it cannot run on with a full
        // disk.
        for (;;) {
            std::error_code ec;
            const auto space = fs::space(disk_, ec);
            if (ec || space.available <= free) break;
            if (::write(fd, block.data(), block.size()) <= 0) break;
        }
        ::close(fd);
    }
    fs::path disk_;
    bool mounted_ = false;
};

TEST_F(FullFileSystem, SaysNoSpaceLeftOnDevice) {
    // Both files have to be on the small disk before it is filled, since the import runs there.
    fs::copy_file(dir_ / "FORMIN.DAT", disk_ / "FORMIN.DAT");
    fs::copy_file(dir_ / "cust.txt", disk_ / "cust.txt");
    fillUpTo(100 * 1024);
    std::string said;
    // Imports under new names make the library grow until one fails, and that first failure ends
    // the loop. If all 40 fit, said stays empty and the comparison below fails.
    for (int i = 1; i <= 40 && said.empty(); ++i) {
        ProcessResult r =
            korvanteIn(disk_, {"import", "--name", "N" + std::to_string(i), "cust.txt"});
        if (r.status != 0) said = r.err;
    }
    EXPECT_EQ(said, "korvante: FORMIN.DAT: write failed: No space left on device\n");
}

} // namespace
} // namespace korvante::e2e
