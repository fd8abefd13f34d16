// Every subcommand on real files, run as a script runs it: no terminal, a directory of its
// own, data on standard output, messages on standard error.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/cli_steps.h"
#include "e2e/e2e_steps.h"
#include "support/cobc.h"
#include "support/expected_texts.h"
#include "support/library_tables.h"
#include "support/other_connection.h"

#include <algorithm>

namespace korvante::e2e {
namespace {

const std::vector<std::string> moduleNames = {"FORMOUT",  "FORMOUT1", "FORMOUT2", "FORMOUT3",
                                              "FORMOUT4", "FORMOUT6", "FORMOUT7", "FORMOUT8"};

// Runs the program without a terminal, its output thrown away; its peak memory, or -1 when it
// did not succeed.
long peakMemoryKib(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

std::string lines(const std::vector<std::string>& items, const std::string& prefix = "") {
    std::string text;
    for (const auto& item : items) text += prefix + item + "\n";
    return text;
}

TEST_F(CliTest, ListPrintsNamesAsTheOtherSubcommandsTakeThemBack) {
    writeExampleText();
    // As typed on the command line: a CP437 letter in UTF-8, escapes for a backslash and a
    // control byte, leading and inner spaces.
    for (const char* name : {"CUST", "MY FRM", "\\x20\\x20AB", "K\xC3\x96LN", "A\\\\B", "\\x01X"})
        ok({"import", "--name", name, "cust.txt"});
    const std::string listed = ok({"list"});
    // In the library's byte order; 0x99 is the code of the letter typed.
    EXPECT_EQ(listed, "\\x01X\n\\x20\\x20AB\nA\\\\B\nCUST\nK\\x99LN\nMY FRM\n");

    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(listed.substr(at, end - at));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(ok({"export", name}).find("\n| Customer No "), std::string::npos);
        ok({"delete", name});
    }
    EXPECT_EQ(ok({"list"}), "");
}

// Six bytes of zero is the lowest name there is: listed, exported and read back by a script
// like every other.
TEST_F(CliTest, TheLowestNameIsListedAndExportedLikeAnyOther) {
    writeExampleText();
    for (const char* name : {"\\x01X", "\\x00", "\\x00\\x00\\x00\\x00\\x00\\x00"})
        ok({"import", "--name", name, "cust.txt"});
    const std::string listed = "\\x00\\x00\\x00\\x00\\x00\\x00\n\\x00\n\\x01X\n";
    EXPECT_EQ(ok({"list"}), listed);
    EXPECT_EQ(ok({"export", "--all", "forms"}),
              "forms/%00%00%00%00%00%00.kform\nforms/%00.kform\nforms/%01X.kform\n");
    EXPECT_NE(read("forms/%00%00%00%00%00%00.kform").find("\n| Customer No "), std::string::npos);

    // Each name as a shell loop reads it exports its form.
    const std::string program =
        detail::shellQuote(KORVANTE_BINARY) + " -C " + detail::shellQuote(dir_.string());
    const ProcessResult loop =
        runProcess({"sh", "-c",
                    program + " list | while read -r name; do " + program +
                        " export \"$name\" | head -n 1 && echo \"$name\"; done"});
    EXPECT_EQ(loop.status, 0) << describe(loop);
    std::string expected;
    for (const char* name : {"\\x00\\x00\\x00\\x00\\x00\\x00", "\\x00", "\\x01X"})
        expected += std::string("korvante form 2\n") + name + "\n";
    EXPECT_EQ(loop.out, expected);
    EXPECT_EQ(loop.err, "");
}

TEST_F(CliTest, ExportImportAndExportAgainGiveTheSameFile) {
    writeExampleText();
    copySkeleton();
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"generate", "CUST"}); // the parameter and field records exist from here on
    const std::string exported = ok({"export", "CUST"});
    EXPECT_NE(exported.find(
                  "| Sales                    ZZZZ.ZZ-\n@27 preface: CUST-\n@27 name: N03-01\n"),
              std::string::npos)
        << exported;
    ok({"export", "CUST", "-o", "CUST.kform"});
    EXPECT_EQ(read("CUST.kform"), exported);
    EXPECT_EQ(ok({"export", "--all", "forms"}), "forms/CUST.kform\n");
    EXPECT_EQ(read("forms/CUST.kform"), exported);

    const std::filesystem::path other = dir_ / "other";
    std::filesystem::create_directory(other);
    ProcessResult imported = korvanteIn(other, {"import", (dir_ / "CUST.kform").string()});
    ASSERT_EQ(imported.status, 0) << describe(imported);
    EXPECT_EQ(imported.out + imported.err, "");
    ProcessResult again = korvanteIn(other, {"export", "CUST"});
    EXPECT_EQ(again.status, 0) << describe(again);
    EXPECT_EQ(again.out, exported);
}

// export --all makes its own files durable, each synced, and no other program's: no sync of the
// whole file system. Watched through strace, where it is installed.
TEST_F(CliTest, ExportAllSyncsTheFilesItWritesAndNothingElse) {
    if (runProcess({"strace", "-V"}).status != 0) GTEST_SKIP() << "no strace";
    writeExampleText();
    const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
    for (const std::string& name : names) ok({"import", "--name", name, "cust.txt"});
    const std::string trace = (dir_ / "trace").string();
    // LeakSanitizer cannot run under ptrace: a sanitized build is watched without it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck =
        "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    const ProcessResult r = runProcess(
        {"strace", "-f", "-qq", "-y", "-E", noLeakCheck, "-e", "trace=sync,syncfs,fsync,fdatasync",
         "-o", trace, KORVANTE_BINARY, "-C", dir_.string(), "export", "--all", "forms"});
    ASSERT_EQ(r.status, 0) << describe(r);
    const std::string calls = read("trace");
    EXPECT_EQ(calls.find("syncfs("), std::string::npos) << calls;
    EXPECT_EQ(calls.find(" sync("), std::string::npos) << calls;
    // Each file synced before it takes its name: a sync of a file in the directory for every
    // form, besides the syncs of the directory itself.
    const std::string inForms = "<" + (dir_ / "forms").string() + "/";
    std::size_t fileSyncs = 0;
    for (std::size_t at = calls.find(inForms); at != std::string::npos;
         at = calls.find(inForms, at + 1))
        ++fileSyncs;
    EXPECT_GE(fileSyncs, names.size()) << calls;
}

// A directory stands for its form files, as export --all writes them; one bad file among them
// and nothing is stored.
TEST_F(CliTest, ImportOfADirectoryTakesItsFormFilesAllOrNone) {
    writeExampleText();
    for (const char* name : {"CUST", "MY FRM", "\\x00"}) ok({"import", "--name", name, "cust.txt"});
    ok({"export", "--all", "forms"});
    write("forms/notes.txt", "not a form file, and not named as one\n");
    const std::filesystem::path other = dir_ / "other";
    std::filesystem::create_directory(other);
    ProcessResult r = korvanteIn(other, {"import", (dir_ / "forms").string()});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(korvanteIn(other, {"list"}).out, ok({"list"}));

    const std::filesystem::path fresh = dir_ / "fresh";
    std::filesystem::create_directory(fresh);
    write("forms/BAD.kform", "korvante form 1\nform: BAD\nmode: screen\ncolour: red\n");
    r = korvanteIn(fresh, {"import", (dir_ / "forms").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvante: " + (dir_ / "forms" / "BAD.kform").string() +
                         ":4: unknown key \"colour\"\n");
    EXPECT_FALSE(std::filesystem::exists(fresh / "FORMIN.DAT"));
}

// The files of an import are not held until they are stored: ten times the files, about the
// same peak memory (before, every parsed form was held, 3.5 KB a form).
TEST_F(CliTest, ImportMemoryDoesNotGrowWithTheNumberOfFiles) {
    std::string file = "korvante form 1\nform: F\nmode: screen\n";
    for (int row = 1; row <= 20; ++row)
        file += "| Row " + std::to_string(row) + "  XXXXXXXXXXXXXXXXXXXX  999999  " +
                std::string(30, 'x') + "\n";
    auto peakKib = [&](int count) {
        const std::filesystem::path into = dir_ / ("into-" + std::to_string(count));
        std::filesystem::create_directory(into);
        std::vector<std::string> args = {KORVANTE_BINARY, "-C", into.string(), "import"};
        for (int i = 0; i < count; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "F%05d", i);
            std::string text = file;
            text.replace(text.find("form: F\n"), 8, std::string("form: ") + name + "\n");
            const std::string path = "files/" + std::string(name) + ".kform";
            if (!exists(path)) write(path, text);
            args.push_back((dir_ / path).string());
        }
        return peakMemoryKib(args);
    };
    const long small = peakKib(300);
    const long large = peakKib(3000);
    ASSERT_GT(small, 0);
    EXPECT_LE(static_cast<double>(large), 1.2 * static_cast<double>(small))
        << small << " KiB for 300 files, " << large << " KiB for 3,000";
}

TEST_F(CliTest, ImportReplacesOnlyWithReplaceAndTakesTheFormFilesRecords) {
    writeExampleText();
    ok({"import", "--name", "CUST", "cust.txt"});
    std::string file = ok({"export", "CUST"});
    const std::string row = "| Customer No              999999\n";
    file.insert(file.find(row) + row.size(), "@27 preface: CM-\n@27 name: CUST-NO\n@27 input: N\n");
    write("CUST.kform", file);
    ProcessResult refused = korvante({"import", "CUST.kform"});
    EXPECT_EQ(refused.status, 1);
    ok({"import", "--replace", "CUST.kform"});
    EXPECT_EQ(ok({"export", "CUST"}), file);
    // Under another name, with its records under that name.
    ok({"import", "--name", "COPY", "CUST.kform"});
    std::string copy = file;
    copy.replace(copy.find("form: CUST"), 10, "form: COPY");
    EXPECT_EQ(ok({"export", "COPY"}), copy);
    EXPECT_EQ(ok({"list"}), "COPY\nCUST\n");
}

// The text with lines put after the field lines of the row that starts with row.
std::string withAfterRow(std::string text, const std::string& row, const std::string& lines) {
    auto end = text.find('\n', text.find("\n" + row) + 1) + 1;
    while (text.compare(end, 1, "@") == 0) end = text.find('\n', end) + 1;
    return text.insert(end, lines);
}

TEST_F(CliTest, FormFilesCarryTheFieldsAttributes) {
    writeExampleText();
    copySkeleton();
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"generate", "CUST"});
    // Records and no attributes: export and import make no place for them.
    write("PLAIN.kform", ok({"export", "CUST"}));
    ok({"import", "--replace", "PLAIN.kform"});
    EXPECT_EQ(test_support::tablesOf(dir_ / "FIELDIN.DAT"), "records");

    std::string file = ok({"export", "CUST"});
    file = withAfterRow(file, "| Customer No", "@27 foreground: red\n@27 required: yes\n");
    file = withAfterRow(file, "| Sales",
                        "@27 min: 0\n@27 max: 9999.99\n@27 help: The sales of the year\n");
    write("CUST.kform", file);
    ok({"import", "--replace", "CUST.kform"});
    EXPECT_EQ(ok({"export", "CUST"}), file);
    EXPECT_EQ(ok({"export", "--all", "forms"}), "forms/CUST.kform\n");
    EXPECT_EQ(read("forms/CUST.kform"), file);
    // Into an empty library, and out again.
    const std::filesystem::path other = dir_ / "other";
    std::filesystem::create_directory(other);
    ProcessResult imported = korvanteIn(other, {"import", (dir_ / "forms").string()});
    ASSERT_EQ(imported.status, 0) << describe(imported);
    EXPECT_EQ(korvanteIn(other, {"export", "CUST"}).out, file);

    // Replaced by a file whose first field has none: its attributes go.
    std::string fewer = file;
    const std::string firstAttributes = "@27 foreground: red\n@27 required: yes\n";
    fewer.erase(fewer.find(firstAttributes), firstAttributes.size());
    fewer.replace(fewer.find("of the year"), 11, "this year");
    write("CUST.kform", fewer);
    ok({"import", "--replace", "CUST.kform"});
    EXPECT_EQ(ok({"export", "CUST"}), fewer);

    // A bad attribute line: one line naming the file and the line, nothing stored.
    const Snapshot before = snapshot(dir_);
    std::string bad = withAfterRow(fewer, "| Customer Name", "@27 colour: red\n");
    const auto line = std::count(bad.begin(), bad.begin() + bad.find("@27 colour"), '\n') + 1;
    write("BAD.kform", bad);
    const Snapshot withBad = snapshot(dir_);
    ProcessResult refused = korvante({"import", "--replace", "BAD.kform"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "korvante: BAD.kform:" + std::to_string(line) +
                               ": unknown field attribute \"colour\" (a field line gives preface, "
                               "name, input or one of the attributes foreground, background, "
                               "highlight, lowlight, reverse, blink, underline, required, full, "
                               "uppercase, secure, min, max, values, message, help, default)\n");
    EXPECT_EQ(snapshot(dir_), withBad);
    EXPECT_NE(before, withBad);
}

// The ```kform block of docs/form-file.md that holds text.
std::string documentedFormFile(const std::string& text) {
    const std::string doc =
        test_support::readFile(std::filesystem::path(KORVANTE_SOURCE_DIR) / "docs/form-file.md");
    const std::string fence = "```kform\n";
    for (auto start = doc.find(fence); start != std::string::npos;
         start = doc.find(fence, start + 1)) {
        const auto body = start + fence.size();
        const std::string block = doc.substr(body, doc.find("```", body) - body);
        if (block.find(text) != std::string::npos) return block;
    }
    return "";
}

// The example with attributes as the document shows it: imported, exported back as it
// stands, generated in both dialects without a warning, and compiled.
TEST_F(CliTest, TheDocumentedFormFileWithAttributesImportsGeneratesAndCompiles) {
    const std::string example = documentedFormFile("@27 required: yes");
    ASSERT_NE(example, "");
    ASSERT_NE(example.find("@27 foreground: "), std::string::npos);
    ASSERT_NE(example.find("@27 required: yes"), std::string::npos);
    write("CUST.kform", example);
    ok({"import", "CUST.kform"});
    EXPECT_EQ(ok({"export", "CUST"}), example);
    copySkeleton();
    const bool cobc = test_support::cobcInstalled();
    for (const char* dialect : {"classic", "screen"}) {
        SCOPED_TRACE(dialect);
        ProcessResult r = korvante({"generate", "CUST", "--dialect", dialect});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        const std::string program = read("FORMOUT9.COB");
        EXPECT_NE(program.find("NORTH"), std::string::npos);
        EXPECT_NE(program.find("FOREGROUND-COLOR"), std::string::npos);
        if (!cobc) continue;
        const std::filesystem::path build = dir_ / dialect;
        std::filesystem::create_directory(build);
        std::filesystem::copy_file(dir_ / "FORMOUT9.COB", build / "FORMOUT9.COB");
        EXPECT_EQ(test_support::compileProgram(build), "");
    }
    if (!cobc) GTEST_SKIP() << "cobc is not installed: the programs were generated, not compiled";
}

TEST_F(CliTest, GenerateListsTheFilesWrittenAndSaysWhichSkeleton) {
    writeExampleText();
    ok({"import", "--name", "CUST", "cust.txt"});
    write("skel/MYSKEL", test_support::readFile(test_support::skeletonPath()));

    ProcessResult given = korvante({"generate", "CUST", "--skeleton", "skel/MYSKEL"});
    EXPECT_EQ(given.status, 0) << describe(given);
    EXPECT_EQ(given.out, lines(moduleNames) + "FORMOUT9.COB\n");
    // The sales field gets the classic entry's note.
    const std::string note = "korvante: note: " + test_support::exampleSalesNote + "\n";
    EXPECT_EQ(given.err, "korvante: skeleton skel/MYSKEL (given with --skeleton)\n" + note);

    copySkeleton();
    ProcessResult here = korvante({"generate", "CUST", "-o", "out"});
    EXPECT_EQ(here.status, 0) << describe(here);
    EXPECT_EQ(here.out, lines(moduleNames, "out/") + "out/FORMOUT9.COB\n");
    EXPECT_EQ(here.err, "korvante: skeleton FORMIN3 (of the working directory)\n" + note);
    for (const auto& name : moduleNames) EXPECT_EQ(read("out/" + name), read(name)) << name;
    EXPECT_EQ(read("out/FORMOUT9.COB"), read("FORMOUT9.COB"));

    // Report mode: the modules alone, no skeleton.
    ProcessResult report = korvante({"generate", "--report", "CUST", "-o", "wide"});
    EXPECT_EQ(report.status, 0) << describe(report);
    EXPECT_EQ(report.out, lines(moduleNames, "wide/"));
    EXPECT_EQ(report.err, note);
    EXPECT_EQ(read("wide/FORMOUT"), test_support::goldenText("FORMOUT_example_report.txt"));
    EXPECT_FALSE(exists("wide/FORMOUT9.COB"));
}

// A failure on the way: exit status 1, the files written whole listed, the others said on
// standard error, and an earlier program left as it was, as the painter's generation leaves
// them.
TEST_F(CliTest, GenerateThatFailsSaysWhatAndLeavesThePainterGenerationsFiles) {
    writeExampleText();
    copySkeleton();
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"generate", "CUST"});
    const std::string program = read("FORMOUT9.COB");

    std::filesystem::remove(dir_ / "FORMOUT3");
    std::filesystem::create_directory(dir_ / "FORMOUT3");
    ProcessResult r = korvante({"generate", "CUST"});
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> others = moduleNames;
    others.erase(others.begin() + 3);
    EXPECT_EQ(r.out, lines(others));
    EXPECT_EQ(r.err, "korvante: skeleton FORMIN3 (of the working directory)\n"
                     "korvante: FORMOUT3: cannot create: Is a directory\n"
                     "korvante: FORMOUT9.COB not built: the modules above are incomplete\n"
                     "korvante: note: " +
                         test_support::exampleSalesNote + "\n");
    EXPECT_EQ(read("FORMOUT9.COB"), program);
    std::filesystem::remove(dir_ / "FORMOUT3");

    // A field record that cannot be read ends the generation at its field.
    {
        test_support::OtherConnection fields((dir_ / "FIELDIN.DAT").string());
        ASSERT_TRUE(fields.ok());
        ASSERT_TRUE(fields.plant("CUST    0201", "bad"));
    }
    r = korvante({"generate", "CUST"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvante: skeleton FORMIN3 (of the working directory)\n"
                     "korvante: FIELDIN.DAT: the library is damaged (a record of 3 bytes)\n"
                     "korvante: generation ended: the modules are incomplete and FORMOUT9.COB "
                     "is not built\n");
    EXPECT_EQ(read("FORMOUT9.COB"), program);
}

TEST_F(CliTest, GenerateWarnsOfWhatTheCompilerWillReject) {
    write("bad.txt", " Amount   99Z\n");
    ok({"import", "--name", "BAD", "bad.txt"});
    copySkeleton();
    ProcessResult r = korvante({"generate", "BAD"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_NE(r.err.find("\nkorvante: warning: Line 3 col 11: "), std::string::npos) << r.err;
}

// The screen dialect: its modules, FORMOUT5 among them, the program from the sample FORMIN3S
// when the working directory has none, and notes for the fields it shows as text.
TEST_F(CliTest, GenerateInTheScreenDialect) {
    writeExampleText();
    ok({"import", "--name", "CUST", "cust.txt"});
    ProcessResult r = korvante({"generate", "CUST", "--dialect", "screen"});
    EXPECT_EQ(r.status, 0) << describe(r);
    std::vector<std::string> screenModules = moduleNames;
    screenModules.insert(screenModules.begin() + 5, "FORMOUT5");
    EXPECT_EQ(r.out, lines(screenModules) + "FORMOUT9.COB\n");
    EXPECT_NE(r.err.find("/FORMIN3S (the installed sample)\n"), std::string::npos) << r.err;
    EXPECT_NE(read("FORMOUT9.COB").find("SCREEN SECTION."), std::string::npos);

    write("date.txt", " Date     99-99\n");
    ok({"import", "--name", "DATE", "date.txt"});
    r = korvante({"generate", "DATE", "--dialect", "screen"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_NE(r.err.find("\nkorvante: note: Line 3 col 11: 99-99 is shown as text"),
              std::string::npos)
        << r.err;
    r = korvante({"generate", "DATE"});
    EXPECT_NE(r.err.find("\nkorvante: warning: Line 3 col 11: "), std::string::npos) << r.err;

    r = korvante({"generate", "CUST", "--dialect", "cobol85"});
    EXPECT_EQ(r.status, 2) << describe(r);
}

// The same files, byte for byte, as the painter's naming D writes for the same form.
TEST_F(CliTest, GenerateWritesWhatNamingDWrites) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    e2e::copySkeleton(t);
    reachMenuFirstStart(t);
    paintNewForm(t, exampleForm());
    saveToPrintQuestion(t);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Use Default field names or Enter your own? (D/E)"))
        << t.screenDump();
    t.sendText("D");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(13, 1, test_support::summaryLines[9])) << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);

    writeExampleText();
    copySkeleton();
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"generate", "CUST"});
    for (const auto& name : moduleNames) EXPECT_EQ(read(name), t.readFile(name)) << name;
    EXPECT_EQ(read("FORMOUT9.COB"), t.readFile("FORMOUT9.COB"));
    // And the same records: the export of each library is the same file.
    EXPECT_EQ(ok({"export", "CUST"}), korvanteIn(t.dir(), {"export", "CUST"}).out);
}

TEST_F(CliTest, PrintAppendsAsThePrintQuestionDoes) {
    write("two.txt", "First line\n\n   Third   \n");
    ok({"import", "--name", "TWO", "two.txt"});
    ok({"print", "TWO"});
    ok({"print", "TWO"});
    const std::string job = "\f\r\nFirst line\r\n\r\n   Third\r";
    EXPECT_EQ(read("LPT1.PRN"), job + job);
}

TEST_F(CliTest, DeleteTakesTheFormAndLeavesItsFieldRecords) {
    writeExampleText();
    copySkeleton();
    ok({"import", "--name", "CUST", "cust.txt"});
    ok({"generate", "CUST"});
    // And its fields' attributes, which stand beside the records.
    write("CUST.kform", withAfterRow(ok({"export", "CUST"}), "| Sales", "@27 required: yes\n"));
    ok({"import", "--replace", "CUST.kform"});
    EXPECT_EQ(test_support::tablesOf(dir_ / "FIELDIN.DAT"), "records side");
    const std::string fields = read("FIELDIN.DAT");
    ok({"delete", "CUST"});
    EXPECT_EQ(ok({"list"}), "");
    EXPECT_EQ(read("FIELDIN.DAT"), fields);
}

TEST_F(CliTest, HelpForTheProgramAndEverySubcommand) {
    ProcessResult help = runProcess({KORVANTE_BINARY, "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* name : {"list", "export", "import", "generate", "delete", "print"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(help.out.find("\n  " + std::string(name) + " "), std::string::npos) << help.out;
        ProcessResult own = korvante({name, "--help"});
        EXPECT_EQ(own.status, 0);
        EXPECT_EQ(own.out.rfind("usage: korvante [-C DIR] " + std::string(name), 0), 0u) << own.out;
        EXPECT_NE(own.out.find("  -h, --help"), std::string::npos);
        EXPECT_EQ(own.err, "");
    }
}

// No terminal, no TERM, no environment at all; nothing read from standard input.
TEST_F(CliTest, RunsWithoutATerminalOrAnEnvironment) {
    writeExampleText();
    ProcessResult r = runProcess({"env", "-i", KORVANTE_BINARY, "-C", dir_.string(), "import",
                                  "--name", "CUST", "cust.txt"});
    EXPECT_EQ(r.status, 0) << describe(r);
    r = runProcess({"env", "-i", KORVANTE_BINARY, "-C", dir_.string(), "list"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, "CUST\n");
    // -C is relative to the directory the program starts in, and more than one go in turn.
    write("sub/deeper/.keep", "");
    r = runProcess({"sh", "-c",
                    "cd " + detail::shellQuote(dir_.string()) + " && " + KORVANTE_BINARY +
                        " -C sub -Cdeeper -C ../.. list"});
    EXPECT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, "CUST\n");
}

} // namespace
} // namespace korvante::e2e
