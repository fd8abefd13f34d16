// What the subcommands do with bad input: the exact message and exit status of each case, and
// nothing changed on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/install_paths.h"
#include "e2e/cli_steps.h"
#include "support/expected_texts.h"
#include "support/lock_wait.h"
#include "support/other_connection.h"

namespace korvante::e2e {
namespace {

// The library every case starts from: CUST with its parameter and field records, a form
// file of another form NEW, the example as a text file, and a directory of modules.
class CliBadInput : public CliTest {
protected:
    // The order matters: generate needs the form imported just before it and the skeleton copied
    // before that, and the export needs CUST in the library. Each ok() call depends on the state
    // the earlier ones left in dir_.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CliTest::SetUp());
        writeExampleText();
        copySkeleton();
        ok({"import", "--name", "CUST", "cust.txt"});
        // The gen directory serves several cases later: it holds modules but no NAME.kform, so
        // importing it is refused, and no FORMIN.DAT, so "-C gen list" finds no library there.
        ok({"generate", "CUST", "-o", "gen"});
        // With FORMIN3 left in place, NoSkeletonAnywhere would find a skeleton in the working
        // directory. A case that has to get past the skeleton, such as "generate into a file",
        // copies it back in its prepare step.
        std::filesystem::remove(dir_ / "FORMIN3");
        std::string file = ok({"export", "CUST"});
        // The 10 is the length of "form: CUST". If the export did not hold that text, find would
        // return npos and replace would throw std::out_of_range, so the setup cannot go on with a
        // file that still names CUST.
        file.replace(file.find("form: CUST"), 10, "form: NEW");
        write("good.kform", file);
        // Same content under a second name, so that one import call can be given form NEW twice.
        write("good2.kform", file);
    }
};

// One run of the program and what it must answer. Standard output is not a member because every
// case expects it empty.
struct BadCase {
    const char* what;
    std::vector<std::string> args;
    // 2 where the command line itself is wrong, 1 where a well-formed command fails on files,
    // forms or the library.
    int status;
    // The whole of standard error, compared exactly, so an additional line fails the case as well
    // as a wrong one.
    std::string err;
    // Makes the files that one case needs. It runs before the snapshot the result is compared
    // with, so what it writes does not count as a change by the program. Left null where the
    // common start is enough.
    std::function<void(CliBadInput&)> prepare = nullptr;
};

const std::string formFileHead = "korvante form 1\nform: X\nmode: screen\n";
const std::string library = "FORMIN.DAT";

// The name is expected just as the message shows it, escapes included: the operand \x20AB comes
// back as \x20AB, not as a space followed by AB.
std::string unknownForm(const std::string& name) {
    return "korvante: FORMIN.DAT: no form named \"" + name + "\"\n";
}

// The subcommand goes in twice: usage("list", "it takes no operands") gives "korvante: list: it
// takes no operands (korvante list --help)". An error before any subcommand, as with a lone -C,
// has no such ending and is written out in the table.
std::string usage(const std::string& subcommand, const std::string& what) {
    return "korvante: " + subcommand + ": " + what + " (korvante " + subcommand + " --help)\n";
}

// Runs the table in one fixture: each case is prepared, run, compared and undone. The expectations
// inside the loop are non-fatal, so one wrong message does not hide the results of later cases;
// only a failed undo stops the loop.
TEST_F(CliBadInput, EachCaseSaysWhatIsWrongAndChangesNothing) {
    const std::vector<BadCase> cases = {
        // Bad form files: the file, the line and what is wrong; nothing of the call stored.
        {"unknown key",
         {"import", "bad.kform"},
         1,
         "korvante: bad.kform:4: unknown key \"colour\"\n",
         [](CliBadInput& t) { t.write("bad.kform", formFileHead + "colour: red\n"); }},
        {"a name the shell quotes, named once",
         {"import", "my bad.kform"},
         1,
         "korvante: 'my bad.kform':4: unknown key \"colour\"\n",
         [](CliBadInput& t) { t.write("my bad.kform", formFileHead + "colour: red\n"); }},
        {"row too long",
         {"import", "bad.kform"},
         1,
         "korvante: bad.kform:4: form line 1 is 81 columns wide; screen mode holds 80 (\"mode: "
         "report\" holds 132)\n",
         [](CliBadInput& t) { t.write("bad.kform", formFileHead + "|" + std::string(81, 'x')); }},
        {"bad flag",
         {"import", "bad.kform"},
         1,
         "korvante: bad.kform:6: \"copylib.fd-included\" is 2 characters long; it holds 1\n",
         [](CliBadInput& t) {
             t.write("bad.kform",
                     formFileHead +
                         "copylib.module:\ncopylib.key-name: K\ncopylib.fd-included: XY\n");
         }},
        {"a good file, then a bad one",
         {"import", "good.kform", "bad.kform"},
         1,
         "korvante: bad.kform:4: unknown key \"colour\"\n",
         [](CliBadInput& t) { t.write("bad.kform", formFileHead + "colour: red\n"); }},
        {"one form in two files",
         {"import", "good.kform", "good2.kform"},
         1,
         "korvante: good2.kform: form \"NEW\" is also in good.kform\n"},
        {"text file without a name",
         {"import", "cust.txt"},
         1,
         "korvante: cust.txt:1: not a form file (its first line is not \"korvante form 2\"); "
         "--name "
         "NAME imports it as a text form, as F4 does\n"},
        {"no such file",
         {"import", "good.kform", "nofile"},
         1,
         "korvante: nofile: No such file or directory\n"},
        {"a directory without form files to import",
         {"import", "gen"},
         1,
         "korvante: gen: is a directory without form files (NAME.kform)\n"},
        {"a directory to import under one name",
         {"import", "--name", "X", "gen"},
         2,
         usage("import", "--name names the form of one file only")},
        // A form on file is replaced only with --replace.
        {"replace without --replace",
         {"import", "good.kform", "--name", "CUST"},
         1,
         "korvante: good.kform: form \"CUST\" is already in FORMIN.DAT (--replace replaces it)\n"},
        {"text replace without --replace",
         {"import", "--name", "CUST", "cust.txt"},
         1,
         "korvante: cust.txt: form \"CUST\" is already in FORMIN.DAT (--replace replaces it)\n"},
        // Unknown names.
        {"export unknown", {"export", "NOPE"}, 1, unknownForm("NOPE")},
        {"generate unknown", {"generate", "NOPE"}, 1, unknownForm("NOPE")},
        {"delete unknown", {"delete", "MY FRM"}, 1, unknownForm("MY FRM")},
        {"print unknown", {"print", "\\x20AB"}, 1, unknownForm("\\x20AB")},
        // Outputs that cannot be written.
        {"export into a missing directory",
         {"export", "CUST", "-o", "nodir/CUST.kform"},
         1,
         "korvante: nodir/CUST.kform: No such file or directory\n"},
        {"export over a directory",
         {"export", "CUST", "-o", "gen"},
         1,
         "korvante: gen: is a directory\n"},
        {"export --all into a file",
         {"export", "--all", "cust.txt"},
         1,
         "korvante: cust.txt: is not a directory\n"},
        {"generate into a file",
         {"generate", "CUST", "-o", "cust.txt"},
         1,
         "korvante: cust.txt: is not a directory\n",
         [](CliBadInput& t) { t.copySkeleton(); }},
        {"printer file a directory",
         {"print", "CUST"},
         1,
         "korvante: not printed: LPT1.PRN: Is a directory\n",
         [](CliBadInput& t) { std::filesystem::create_directory(t.dir_ / "LPT1.PRN"); }},
        // The skeleton.
        {"skeleton not there",
         {"generate", "CUST", "--skeleton", "noskel"},
         1,
         "korvante: noskel: no such file (the skeleton given with --skeleton)\n"},
        {"skeleton too large",
         {"generate", "CUST", "--skeleton", "huge"},
         1,
         "korvante: cannot read huge: larger than 16 MiB, too large for a skeleton\n",
         [](CliBadInput& t) {
             // Begins as ordinary COBOL text, so that the size is what the refusal is about.
             t.write("huge", " IDENTIFICATION DIVISION.\n");
             // 16 << 20 is 16777216 bytes, so the file is 16777217 long, one byte over the limit
             // named in the message. Growing it this way fills the rest with zero bytes without
             // building a 16 MiB string in the test.
             std::filesystem::resize_file(t.dir_ / "huge", (std::uintmax_t{16} << 20) + 1);
         }},
        // The library itself.
        {"no library",
         {"-C", "gen", "list"},
         1,
         "korvante: no library here: FORMIN.DAT is missing; korvante import FILE makes one, as "
         "korvante without a command does\n"},
        {"not a library",
         {"-C", "gen", "export", "CUST"},
         1,
         "korvante: FORMIN.DAT: is not a library (not an SQLite database)\n",
         [](CliBadInput& t) { t.write("gen/FORMIN.DAT", "just some text\n"); }},
        {"no such directory",
         {"-C", "nodir", "list"},
         1,
         "korvante: -C nodir: No such file or directory\n"},
        // Usage errors.
        {"no name", {"export"}, 2, usage("export", "a form name is needed")},
        {"two names", {"delete", "A", "B"}, 2, usage("delete", "one form name only")},
        {"name too long",
         {"print", "ABCDEFG"},
         2,
         usage("print", "\"ABCDEFG\": a form name has at most 6 characters")},
        {"bad escape",
         {"export", "A\\B"},
         2,
         usage("export", "\"A\\B\": a backslash in a form name is written \\\\ and a byte \\xHH")},
        {"a name with a character outside code page 437",
         {"import", "--name", "\xE2\x82\xAC", "cust.txt"},
         2,
         usage("import", "\"\xE2\x82\xAC\": \"\xE2\x82\xAC\" (U+20AC) is not a character of code "
                         "page 437 (a byte is written \\xHH)")},
        {"a form name operand with one",
         {"delete", "K\xC5\x81"},
         2,
         usage("delete", "\"K\xC5\x81\": \"\xC5\x81\" (U+0141) is not a character of code page "
                         "437 (a byte is written \\xHH)")},
        {"unknown option",
         {"generate", "CUST", "--colour"},
         2,
         usage("generate", "unknown option --colour")},
        {"option without its value",
         {"generate", "CUST", "-o"},
         2,
         usage("generate", "-o needs DIR")},
        {"nothing to import", {"import"}, 2, usage("import", "a file to import is needed")},
        {"--name for two files",
         {"import", "--name", "X", "a", "b"},
         2,
         usage("import", "--name names the form of one file only")},
        {"list takes nothing", {"list", "CUST"}, 2, usage("list", "it takes no operands")},
        {"--all without a directory",
         {"export", "--all"},
         2,
         usage("export", "--all needs one directory")},
        {"--all with -o",
         {"export", "--all", "d", "-o", "f"},
         2,
         usage("export", "--all writes into a directory, not with -o")},
        {"-C without a directory", {"-C"}, 2, "korvante: -C needs a directory\n"},
    };
    // Taken once, before any case has run; each case must bring the directory back to this state.
    const Snapshot base = snapshot(dir_);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare) c.prepare(*this);
        // Taken after prepare and so different from base for many cases: this one shows what the
        // program changed, base shows whether the clean-up was complete.
        const Snapshot before = snapshot(dir_);
        const ProcessResult r = korvante(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(snapshot(dir_) == before) << "files changed";
        // Back to the common start for the next case.
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (!base.contains(e.path().filename().string()) && e.path().filename() != "gen")
                std::filesystem::remove_all(e.path());
        // The loop above looks at the top level only and leaves gen alone, so the file that "not a
        // library" puts inside gen is removed here. For the other cases there is nothing to
        // remove, which is no error.
        std::filesystem::remove(dir_ / "gen" / "FORMIN.DAT");
        // The clean-up only deletes additions. A file of the common start that was altered or
        // deleted shows up here, and the test stops, since later cases would begin from the wrong
        // state.
        ASSERT_TRUE(snapshot(dir_) == base) << "the case was not undone";
    }
}

// Standard output that cannot take the data is a failure too.
// A program installed where no sample skeleton was installed beside it (the program of the
// build directory finds the source tree's), with no FORMIN3 where it works.
TEST_F(CliBadInput, NoSkeletonAnywhere) {
    const test_support::ScratchDir prefixScratch("korvante-prefix-");
    const std::filesystem::path& prefix = prefixScratch.path();
    // With an empty path, prefix / "bin" would be a relative path and the copy would land in the
    // test's own working directory.
    ASSERT_FALSE(prefix.empty());
    std::filesystem::create_directories(prefix / "bin");
    // The skeleton is looked for from the program's own path, so the binary has to run from
    // somewhere other than the build directory. copy_file keeps the permissions, and with them the
    // right to execute.
    std::filesystem::copy_file(KORVANTE_BINARY, prefix / "bin" / "korvante");
    // Asks the library for the path instead of spelling it out, so the expected message follows
    // the install layout. Nothing is created there; only bin exists under the prefix.
    const std::string noSample = installedSkeletonPath(prefix / "bin" / "korvante").string();
    const Snapshot before = snapshot(dir_);
    const ProcessResult r = runProcess(
        {(prefix / "bin" / "korvante").string(), "-C", dir_.string(), "generate", "CUST"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_EQ(
        r.err,
        "korvante: no skeleton: no FORMIN3 in the working directory and no installed sample at " +
            noSample + " (--skeleton FILE names one)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(snapshot(dir_) == before) << "files changed";
}

TEST_F(CliBadInput, StandardOutputThatCannotBeWritten) {
    // One command for each kind of output: names, a form file and a report. Each string is put
    // into the shell line unquoted, so the shell splits it into subcommand and operands.
    for (const char* command : {"list", "export CUST", "generate CUST --report"}) {
        SCOPED_TRACE(command);
        // A shell is needed for the redirection. On Linux each write to /dev/full fails with
        // ENOSPC; with buffered output that may show only at the flush, so the status is 1 only if
        // the program notices it there too.
        ProcessResult r =
            runProcess({"sh", "-c",
                        std::string(KORVANTE_BINARY) + " -C " + detail::shellQuote(dir_.string()) +
                            " " + command + " >/dev/full"});
        EXPECT_EQ(r.status, 1);
        // The note goes to standard error, which is not redirected, so it still arrives, and
        // before the failure line. The other two commands print no note.
        const std::string note = std::string_view(command).starts_with("generate")
                                     ? "korvante: note: " + test_support::exampleSalesNote + "\n"
                                     : "";
        EXPECT_EQ(r.err, note + "korvante: standard output: No space left on device\n");
    }
}

// Another program holds a library's write lock (as a copy of the program does while it
// writes): reads go on; a write waits the busy time, then says the library is busy, and
// nothing is half-written.
TEST_F(CliBadInput, BusyLibrary) {
    const test_support::ShortLockWait shortWait;
    const std::string busy = "the library is busy (another program is using it); write not done";
    write("new.txt", "A new form\n");
    // Puts a second form beside CUST, one with no field records, so the list read under the lock
    // has two names to show.
    ok({"import", "--name", "FRESH", "new.txt"}); // never generated: no records yet
    const Snapshot before = snapshot(dir_);
    {
        // The first block locks the form file. The second does the same with the field file,
        // because an import has to write both.
        test_support::OtherConnection other((dir_ / "FORMIN.DAT").string());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.holdWriteLock());
        // The writes wait in parallel, so that the busy time is spent once.
        auto import = std::async(std::launch::async, [&] {
            return korvante({"import", "good.kform"});
        });
        // std::launch::async starts each run at once. Under the default policy a run could be put
        // off until its get(), and the waits would follow one another.
        auto remove = std::async(std::launch::async, [&] { return korvante({"delete", "CUST"}); });
        auto text = std::async(std::launch::async, [&] {
            return korvante({"import", "--name", "NEW", "new.txt"});
        });
        // Read while the three writers are waiting: NEW must not appear, and CUST must still be
        // there although its deletion has been asked for.
        EXPECT_EQ(ok({"list"}), "CUST\nFRESH\n");
        EXPECT_NE(ok({"export", "CUST"}), "");
        // Pointers, because a future cannot be copied. Both imports get the same message, whether
        // the source is a form file or a text; the deletion has its own ending and is checked
        // apart.
        for (auto* waiting : {&import, &text}) {
            const ProcessResult r = waiting->get();
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "korvante: FORMIN.DAT: " + busy + "\n");
        }
        const ProcessResult r = remove.get();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "korvante: FORMIN.DAT: the library is busy (another program is using "
                         "it); delete not done\n");
        // Released only after all three results are in. Any earlier, a writer still waiting could
        // take the lock and succeed.
        ASSERT_TRUE(other.release());
    }
    {
        test_support::OtherConnection other((dir_ / "FIELDIN.DAT").string());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.holdWriteLock());
        auto import = std::async(std::launch::async, [&] {
            return korvante({"import", "good.kform"});
        });
        // Runs beside the blocked import and must not find NEW at any moment: a form stored first
        // and taken back once FIELDIN.DAT proved busy could be seen here.
        auto generate = std::async(std::launch::async, [&] {
            return korvante({"generate", "NEW", "--report"});
        });
        ProcessResult r = import.get();
        EXPECT_EQ(r.status, 1);
        // Names the file that is locked, FIELDIN.DAT this time, not the form file that the import
        // writes as well.
        EXPECT_EQ(r.err, "korvante: FIELDIN.DAT: " + busy + "\n");
        r = generate.get();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, unknownForm("NEW")); // the import stored nothing
        ASSERT_TRUE(other.release());
    }
    // Compared after both connections are closed: six refused or read-only runs later, both
    // library files still have the content they had at the start.
    EXPECT_TRUE(snapshot(dir_) == before);
}

// A record that another program left damaged ends a run through the library with the
// library's line, after what came before it. The list reads the names alone: it names the
// form of a damaged record, and ends at a damaged name.
TEST_F(CliBadInput, DamagedRecordEndsTheListAndTheExport) {
    {
        // The inner block closes this connection before the program opens the file.
        test_support::OtherConnection other((dir_ / "FORMIN.DAT").string());
        ASSERT_TRUE(other.ok());
        // A valid name of 6 characters with a record of 6 + 1 + 3 = 10 bytes, the size the message
        // gives.
        ASSERT_TRUE(other.plant("ZZZZZZ", "ZZZZZZ bad"));
        // Here the name itself is bad, 7 characters where 6 is the most. It sorts just after
        // ZZZZZZ, so a run in key order meets the damaged record first and the damaged name
        // second.
        ASSERT_TRUE(other.plant("ZZZZZZZ", "ZZZZZZZ bad"));
    }
    const std::string damaged =
        "korvante: FORMIN.DAT: the library is damaged (a record of 10 bytes)\n";
    ProcessResult r = korvante({"list"});
    EXPECT_EQ(r.status, 1);
    // ZZZZZZ is listed since its name is good; the run ends only at the next key.
    EXPECT_EQ(r.out, "CUST\nZZZZZZ\n");
    EXPECT_EQ(r.err, "korvante: FORMIN.DAT: the library is damaged (a key of 7 bytes)\n");
    r = korvante({"export", "--all", "all"});
    EXPECT_EQ(r.status, 1);
    // The export reads whole records, so it stops one form earlier than the list: CUST is written
    // and reported, and the 7-byte key is never reached, which is why the message is about the
    // 10-byte record.
    EXPECT_EQ(r.out, "all/CUST.kform\n");
    EXPECT_EQ(r.err, damaged);
    // Asking for the damaged form by name gives the same line as meeting it on a run through the
    // library, not "no form named".
    r = korvante({"generate", "ZZZZZZ"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, damaged);
}

} // namespace
} // namespace korvante::e2e
