// korvante try and the try key of the generation summary: the generated program compiled and
// run in a scratch directory of its own, on the same terminal, and nothing of the user's
// directory touched.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/cobol_programs.h"
#include "e2e/e2e_steps.h"
#include "support/expected_texts.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

// Every file of a directory with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& dir) {
    Snapshot s;
    for (const auto& e : fs::directory_iterator(dir))
        s[e.path().filename().string()] = readFile(e.path());
    return s;
}

// A directory of the test's own for TMPDIR, so that what a try leaves there can be seen; it is
// removed with the object.
struct ScratchParent {
    fs::path path = test_support::makeTempDir("korv-tmp-");
    ~ScratchParent() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    bool empty() const { return fs::is_empty(path); }
};

// korvante with args in dir; prefix goes before it (env settings, for example).
SessionOptions korvanteIn(const fs::path& dir, const std::string& args,
                          const std::string& prefix = "") {
    const std::string run = "cd " + detail::shellQuote(dir.string()) + " && exec " + prefix +
                            (prefix.empty() ? "" : " ") + KORVANTE_BINARY + " " + args;
    return {.command = "sh -c " + detail::shellQuote(run), .env = {}};
}

struct DialectCase {
    const char* name;       // as --dialect takes it
    const char* sales;      // typed into the sales field: 12.00
    const char* endKey;     // ends the program on its first field
    const char* lastListed; // the last line of the summary's list
    int lastLine;           // where it stands
    Dialect dialect;
};
const DialectCase dialects[] = {
    // The classic summary has the note of the sales above it.
    {"classic", "0012", "F9", "    FORMOUT9 ---  Complete Program", 13, Dialect::Classic},
    {"screen", "12", "Escape", "    FORMOUT9 ---  Complete Program (skeleton FORMIN3S)", 14,
     Dialect::Screen},
};

// A library in a directory of its own with the forms painted and stored; the run has ended.
// The sample skeletons are there too, for a generation at the summary.
fs::path paintForms(TmuxSession& t, const std::vector<StoredForm>& forms) {
    copySkeletons(t);
    reachMenuFirstStart(t);
    for (const StoredForm& f : forms) {
        paintNewForm(t, f);
        saveAndLeave(t);
    }
    quit(t);
    return t.dir();
}

// The line korvante ends a try with: where the scratch directory was, and what became of it.
std::string scratchLine(TmuxSession& t, const std::string& form) {
    const std::string mark = "korvante: tried " + form + " in ";
    for (const std::string& l : t.capture())
        if (l.rfind(mark, 0) == 0) return l.substr(0, l.find_last_not_of(' ') + 1);
    return {};
}

// "/tmp/x/korvante-try-abc" from "korvante: tried CUST in /tmp/x/korvante-try-abc; kept".
std::string scratchOf(const std::string& line) {
    const std::size_t in = line.find(" in ");
    const std::size_t semi = line.rfind(';');
    if (in == std::string::npos || semi == std::string::npos || semi < in) return {};
    return line.substr(in + 4, semi - in - 4);
}

class TryCommand : public ::testing::TestWithParam<DialectCase> {};

TEST_P(TryCommand, TheExampleFormRunsInAScratchDirectoryAndTheUsersFilesStayAsTheyWere) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const DialectCase& d = GetParam();
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm()});
    // The user's own generated files, which a try must leave as they are.
    for (const char* name : {"FORMOUT", "FORMOUT5", "FORMOUT7", "FORMOUT9.COB"})
        test_support::writeFile(dir / name, std::string("the user's ") + name + "\n");
    const Snapshot before = snapshot(dir);
    ScratchParent tmp;
    const std::string prefix = "env TMPDIR=" + detail::shellQuote(tmp.path.string());

    std::string kept;
    {
        // A record typed and stored; Esc on the empty key ends the program.
        TmuxSession t(korvanteIn(dir, "try CUST --keep --dialect " + std::string(d.name), prefix));
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0, d.dialect));
        ASSERT_NO_FATAL_FAILURE(typeKeyAndName(t));
        t.sendText(d.sales);
        if (std::string_view(d.name) == "screen") t.sendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 1, d.dialect));
        t.sendKeys(d.endKey);
        ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
        const std::string line = scratchLine(t, "CUST");
        kept = scratchOf(line);
        EXPECT_EQ(line, "korvante: tried CUST in " + kept + "; kept") << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
    EXPECT_EQ(fs::path(kept).parent_path(), tmp.path);
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_TRUE(fs::is_regular_file(fs::path(kept) / "FORMOUT9.COB"));
    {
        // The record is in the data file of the scratch directory.
        TmuxSession p(compiledProgram(kept));
        ASSERT_TRUE(p.started()) << p.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(p, 1, d.dialect));
        p.sendKeys(d.endKey);
        ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
    }
    fs::remove_all(kept);

    // Without FIELDIN.DAT the default names are used and none is made; the scratch directory
    // goes at the end.
    fs::remove(dir / "FIELDIN.DAT");
    const Snapshot withoutFieldFile = snapshot(dir);
    {
        // From another directory, with -C.
        TmuxSession t(korvanteIn("/",
                                 "-C " + detail::shellQuote(dir.string()) + " try CUST --dialect " +
                                     std::string(d.name),
                                 prefix));
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0, d.dialect));
        t.sendKeys(d.endKey);
        ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
        const std::string line = scratchLine(t, "CUST");
        EXPECT_EQ(line, "korvante: tried CUST in " + scratchOf(line) + "; removed")
            << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
    EXPECT_TRUE(tmp.empty());
    EXPECT_EQ(snapshot(dir), withoutFieldFile);
}

INSTANTIATE_TEST_SUITE_P(Dialects, TryCommand, ::testing::ValuesIn(dialects),
                         [](const auto& param) { return std::string(param.param.name); });

// A TMPDIR relative to the working directory: the scratch directory is made there and named
// by its absolute path, so that cobc and the program, which run inside it, find it.
TEST(TryTmpdir, ARelativeOneIsFoundByCobcAndTheProgram) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm()});
    fs::create_directory(dir / "scratch");
    TmuxSession t(korvanteIn(dir, "try CUST", "env TMPDIR=scratch"));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0));
    t.sendKeys(dialects[0].endKey);
    ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
    const std::string line = scratchLine(t, "CUST");
    EXPECT_EQ(fs::path(scratchOf(line)).parent_path(), fs::canonical(dir / "scratch"))
        << t.screenDump();
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
}

// From the menu prompt: the stored form CUST opened, left with Esc, no print, formatted with
// default names; the summary waits.
void generateStoredForm(TmuxSession& t) {
    ASSERT_NO_FATAL_FAILURE(openForm(t, "CUST", "CUST   03 LINES"));
    ASSERT_NO_FATAL_FAILURE(generateWithDefaults(t));
}

class SummaryTryKey : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SummaryTryKey, TheProgramJustGeneratedRunsAndTheSummaryIsBackExactly) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    const DialectCase& d = GetParam();
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm()});
    ScratchParent tmp;
    TmuxSession t(korvanteIn(dir, "--dialect " + std::string(d.name),
                             "env TMPDIR=" + detail::shellQuote(tmp.path.string())));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(generateStoredForm(t));

    // The pause line names the key; the cursor waits after it.
    ASSERT_TRUE(t.waitFor(d.lastLine, 1, d.lastListed)) << t.screenDump();
    const int promptEnd = static_cast<int>(test_support::summaryTryPrompt.size());
    ASSERT_TRUE(t.waitForCursor(d.lastLine + 1, promptEnd + 1)) << t.screenDump();
    const TmuxSession::Lines summary = t.capture();
    EXPECT_EQ(summary[static_cast<std::size_t>(d.lastLine)], at(1, test_support::summaryTryPrompt));
    const Snapshot generated = snapshot(dir);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        t.sendKeys("F5");
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0, d.dialect));
        t.sendKeys(d.endKey);
        ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) { return s == summary; }))
            << t.screenDump();
        ASSERT_TRUE(t.waitForCursor(d.lastLine + 1, promptEnd + 1)) << t.screenDump();
        EXPECT_TRUE(tmp.empty());
        EXPECT_EQ(snapshot(dir), generated);
    }
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    quit(t);
}

INSTANTIATE_TEST_SUITE_P(Dialects, SummaryTryKey, ::testing::ValuesIn(dialects),
                         [](const auto& param) { return std::string(param.param.name); });

// At the summary a program that does not compile shows cobc's messages on the plain terminal
// until Enter, and the summary is back as it was.
TEST(SummaryTryKey, AProgramThatDoesNotCompileIsShownUntilEnter) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    ASSERT_NO_FATAL_FAILURE(reachMenuFirstStart(t));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, {"DATES", {" Date 99-99"}}));
    ASSERT_NO_FATAL_FAILURE(generateWithDefaults(t));
    // The warning above the list, the list, and the try key on the pause line.
    ASSERT_TRUE(t.waitForText(test_support::summaryTryPrompt)) << t.screenDump();
    const TmuxSession::Lines summary = t.capture();
    EXPECT_NE(summary[2].find("99-99"), std::string::npos) << t.screenDump();
    const auto cursor = t.cursor();

    t.sendKeys("F5");
    ASSERT_TRUE(t.waitForText("Press Enter to return to KORVANTE")) << t.screenDump();
    EXPECT_TRUE(t.waitForText("error:", std::chrono::milliseconds(0))) << t.screenDump();
    EXPECT_TRUE(t.waitForText("korvante: FORMOUT9.COB does not compile; the generation warned:",
                              std::chrono::milliseconds(0)))
        << t.screenDump();
    // The warning, as the summary shows it above the list.
    const std::string warning = summary[2].substr(0, summary[2].find_last_not_of(' ') + 1);
    EXPECT_TRUE(t.waitForText("  " + warning, std::chrono::milliseconds(0))) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& s) { return s == summary; }))
        << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(cursor.first, cursor.second)) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    quit(t);
}

TEST(TryFailures, EachSaysWhyInOneLineEndsWithStatusOneAndTouchesNothing) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm(), {"DATES", {" Date 99-99"}}});
    // A form wider than the screen, as an imported text file makes it.
    test_support::writeFile(dir / "wide.txt", " Name XXXXXX" + std::string(80, ' ') + "Note\n");
    const ProcessResult imported =
        runProcess({KORVANTE_BINARY, "-C", dir.string(), "import", "--name", "WIDE", "wide.txt"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const Snapshot before = snapshot(dir);
    ScratchParent tmp;
    const std::string tmpdir = "TMPDIR=" + detail::shellQuote(tmp.path.string());
    ScratchParent locked;
    fs::permissions(locked.path, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not bind the superuser; under /proc nobody can make a directory.
    const std::string unwritable = ::geteuid() == 0 ? "/proc" : locked.path.string();
    ScratchParent emptyPath; // a PATH without cobc

    struct Case {
        const char* what;
        std::string args;
        std::string prefix;
        std::vector<std::string> shown; // each on the screen at the end
    };
    const Case cases[] = {
        {"a program that does not compile",
         "try DATES",
         "env " + tmpdir,
         {"FORMOUT9.COB:", "error:",
          "korvante: FORMOUT9.COB does not compile; the generation warned:", "99-99",
          "korvante: tried DATES in "}},
        {"no cobc in PATH",
         "try CUST",
         "env " + tmpdir + " PATH=" + detail::shellQuote(emptyPath.path.string()),
         {"korvante: cobc not found; install GnuCOBOL (Debian package gnucobol3)"}},
        {"an unwritable scratch location",
         "try CUST",
         "env TMPDIR=" + detail::shellQuote(unwritable),
         {"korvante: cannot make a scratch directory in " + unwritable + ": "}},
        {"a form past column 80",
         "try WIDE",
         "env " + tmpdir,
         {"korvante: form \"WIDE\": line 3 has text past column 80, which screen mode would"}},
        {"no such form",
         "try NOPE",
         "env " + tmpdir,
         {"korvante: FORMIN.DAT: no form named \"NOPE\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession t(korvanteIn(dir, c.args, c.prefix));
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_EQ(t.waitForExit(std::chrono::seconds(30)), 1) << t.screenDump();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(t.waitForText(text, std::chrono::milliseconds(0))) << text << "\n"
                                                                           << t.screenDump();
        EXPECT_TRUE(tmp.empty());
        EXPECT_EQ(snapshot(dir), before);
    }
}

// A signal that ends KORVANTE while the program runs (its terminal closed) ends the program
// too, and the scratch directory goes; the run ends by the signal.
TEST(TrySignals, HangupWhileTheProgramRunsEndsItAndLeavesNothing) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm()});
    ScratchParent tmp;

    const std::string tmpdir = "env TMPDIR=" + detail::shellQuote(tmp.path.string());
    struct Case {
        const char* what;
        std::string args;
        bool interactive; // through the summary's try key
    };
    const Case cases[] = {
        {"korvante try", "try CUST", false},
        {"the summary's try key", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession t(korvanteIn(dir, c.args, tmpdir));
        ASSERT_TRUE(t.started()) << t.startError();
        if (c.interactive) {
            ASSERT_NO_FATAL_FAILURE(reachMenu(t));
            ASSERT_NO_FATAL_FAILURE(generateStoredForm(t));
            ASSERT_TRUE(t.waitForText(test_support::summaryTryPrompt)) << t.screenDump();
            t.sendKeys("F5");
        }
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0));
        const pid_t korvante = t.programPid();
        const std::string children = readFile("/proc/" + std::to_string(korvante) + "/task/" +
                                              std::to_string(korvante) + "/children");
        const pid_t program = static_cast<pid_t>(std::atoi(children.c_str()));
        ASSERT_GT(program, 0) << children;
        EXPECT_FALSE(tmp.empty());
        ASSERT_TRUE(t.signalProgram(SIGHUP));
        ASSERT_EQ(t.waitForExit(), 128 + SIGHUP) << t.screenDump();
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(program))) << program;
        EXPECT_TRUE(tmp.empty());
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
    }
}

// Ctrl-C while the program runs is the user's way out of it: the terminal sends SIGINT to the
// program and to KORVANTE (one process group; a program in screen mode reads Ctrl-C as a key,
// so the signal is sent here as the terminal sends it in line mode). The program ends as
// GnuCOBOL ends it (its runtime catches the signal and exits 2), and nothing is said of it:
// the summary is back at once; korvante try ends with 130 after its last line.
TEST(TrySignals, CtrlCWhileTheProgramRunsEndsTheTryWithoutAWord) {
    KORVANTE_REQUIRE_TMUX();
    if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    TmuxSession setup;
    ASSERT_TRUE(setup.started()) << setup.startError();
    const fs::path dir = paintForms(setup, {exampleForm()});
    ScratchParent tmp;
    const std::string tmpdir = "env TMPDIR=" + detail::shellQuote(tmp.path.string());
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "the summary's try key" : "korvante try");
        TmuxSession t(korvanteIn(dir, interactive ? "" : "try CUST", tmpdir));
        ASSERT_TRUE(t.started()) << t.startError();
        TmuxSession::Lines summary;
        if (interactive) {
            ASSERT_NO_FATAL_FAILURE(reachMenu(t));
            ASSERT_NO_FATAL_FAILURE(generateStoredForm(t));
            ASSERT_TRUE(t.waitForText(test_support::summaryTryPrompt)) << t.screenDump();
            summary = t.capture();
            t.sendKeys("F5");
        }
        ASSERT_NO_FATAL_FAILURE(expectNewRecord(t, 0));
        const pid_t korvante = t.programPid();
        const std::string children = readFile("/proc/" + std::to_string(korvante) + "/task/" +
                                              std::to_string(korvante) + "/children");
        const pid_t program = static_cast<pid_t>(std::atoi(children.c_str()));
        ASSERT_GT(program, 0) << children;
        // KORVANTE's first, as the terminal's signal is pending there before the program ends.
        ASSERT_TRUE(t.signalProgram(SIGINT));
        ASSERT_EQ(::kill(program, SIGINT), 0);
        if (interactive) {
            ASSERT_TRUE(t.waitFor([&](const TmuxSession::Lines& l) { return l == summary; }))
                << t.screenDump();
            t.sendKeys("Enter");
            ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
            quit(t);
        } else {
            ASSERT_EQ(t.waitForExit(), 130) << t.screenDump();
            const std::string line = scratchLine(t, "CUST");
            EXPECT_EQ(line, "korvante: tried CUST in " + scratchOf(line) + "; removed")
                << t.screenDump();
            EXPECT_FALSE(t.waitForText("FORMOUT9 ended", std::chrono::milliseconds(0)))
                << t.screenDump();
        }
        EXPECT_TRUE(tmp.empty());
    }
}

TEST(TryArguments, AreCheckedBeforeTheTerminal) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // the first line of standard error
    };
    const std::string help = " (korvante try --help)";
    const Case cases[] = {
        {{}, 2, "korvante: try: a form name is needed" + help},
        {{"CUSTOMER"},
         2,
         "korvante: try: \"CUSTOMER\": a form name has at most 6 characters" + help},
        {{"A", "B"}, 2, "korvante: try: one form name only" + help},
        {{"CUST", "--fast"}, 2, "korvante: try: unknown option --fast" + help},
        {{"CUST", "--dialect", "cobol"},
         2,
         "korvante: try: --dialect takes classic or screen" + help},
        {{"CUST", "--skeleton"}, 2, "korvante: try: --skeleton needs FILE" + help},
        {{"CUST", "--report"},
         2,
         "korvante: try: report mode builds no complete program, so there is nothing to try" +
             help},
        {{"CUST", "--keep", "--dialect", "screen"},
         2,
         "korvante: try runs the program on this terminal: standard input and output must be "
         "one"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{KORVANTE_BINARY, "try"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult r = runProcess(argv);
        SCOPED_TRACE(c.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    }
    const ProcessResult usage = runProcess({KORVANTE_BINARY, "try", "--help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out.rfind("usage: korvante [-C DIR] try NAME", 0), 0u) << usage.out;
    EXPECT_NE(usage.out.find("gnucobol3"), std::string::npos) << usage.out;
    const ProcessResult main = runProcess({KORVANTE_BINARY, "--help"});
    EXPECT_NE(main.out.find("F5 tries the program just generated"), std::string::npos) << main.out;
    EXPECT_NE(main.out.find("  try NAME "), std::string::npos) << main.out;
}

} // namespace
} // namespace korvante::e2e
