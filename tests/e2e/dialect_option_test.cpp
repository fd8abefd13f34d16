// The option that chooses the dialect of the generated COBOL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_harness.h"
#include "support/example_form.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

// Runs the program as a child process and judges it by its exit status, its output and the files
// it writes. The interactive runs get no terminal, so an accepted dialect shows itself by the
// later complaint that there must be one. The environment test imports one form and then generates
// from it under several settings, where the presence of FORMOUT5 tells the dialects apart. The
// help test needs neither form nor terminal.
TEST(DialectOption, NamesAreCheckedBeforeTheTerminal) {
    struct Case {
        std::vector<std::string> args;
        std::string err; // empty: accepted, so the run goes on to ask for a terminal
    };
    const std::string usage = "usage: korvante [-C DIR] [--dialect classic|screen]\n"
                              "       korvante [-C DIR] [--dialect classic|screen] COMMAND [ARGS]\n"
                              "       korvante help [COMMAND] | -h | --help | -V | --version\n";
    // Names match in lower case only. An empty value is an unknown name and gets one line, while a
    // missing value or a repeated option also prints the usage. In the last case the first word is
    // taken as a subcommand, so that is reported and not the option without its value.
    const Case cases[] = {
        {{"--dialect", "classic"}, ""},
        {{"--dialect", "screen"}, ""},
        {{"--dialect=screen"}, ""},
        {{"--dialect", "SCREEN"}, "korvante: unknown dialect \"SCREEN\"; use classic or screen\n"},
        {{"--dialect", ""}, "korvante: unknown dialect \"\"; use classic or screen\n"},
        {{"--dialect"}, "korvante: --dialect needs classic or screen\n" + usage},
        {{"--dialect", "screen", "--dialect", "classic"},
         "korvante: --dialect is given twice\n" + usage},
        {{"screen", "--dialect"},
         "korvante: no subcommand \"screen\" (korvante --help lists them)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{KORVANTE_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult r = runProcess(argv);
        SCOPED_TRACE(c.args.back());
        // Accepted and refused cases both end with 2, so only the text on stderr separates them.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        if (c.err.empty())
            EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
    }
}

// KORVANTE_DIALECT chooses the dialect when --dialect does not: for the interactive run, for
// generate and for try; a name it does not know is refused, unless --dialect wins over it.
TEST(DialectOption, TheEnvironmentChoosesWhenTheOptionDoesNot) {
    // The value is quoted and reaches the program as it stands, even when empty, but args is split
    // into words by the shell, so callers must quote paths themselves. With exec the program
    // replaces the shell, and the status returned is its own.
    const auto withDialect = [](const std::string& value, const std::string& args) {
        return runProcess({"sh", "-c",
                           "KORVANTE_DIALECT=" + detail::shellQuote(value) + " exec " +
                               KORVANTE_BINARY + " " + args});
    };
    ProcessResult r = withDialect("screen", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
    // An empty variable counts as not set: the run gets as far as asking for a terminal.
    r = withDialect("", "");
    EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
    r = withDialect("Screen", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "korvante: unknown dialect Screen in KORVANTE_DIALECT; use classic or screen\n");
    // The option wins before the variable is judged, so the bad name is not reported.
    r = withDialect("Screen", "--dialect classic");
    EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;

    const test_support::ScratchDir dirScratch("korv-dialect-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    std::string rows;
    for (const std::string& row : test_support::exampleRows) rows += row + "\n";
    test_support::writeFile(dir / "cust.txt", rows);
    const std::string in = "-C " + detail::shellQuote(dir.string()) + " ";
    ASSERT_EQ(withDialect("", in + "import --name CUST cust.txt").status, 0);
    struct Case {
        std::string value, options;
        bool screen; // FORMOUT5 written
    };
    const Case cases[] = {
        {"screen", "", true},
        {"classic", "", false},
        {"", "", false},
        {"screen", "--dialect classic", false},
        {"classic", "--dialect screen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("KORVANTE_DIALECT=" + c.value + " " + c.options);
        // Each case writes to a directory of its own, named by its index in the array (the fourth
        // gets out-3), so a FORMOUT5 left by an earlier case cannot be mistaken for this one's.
        // That index needs c to be a reference into cases, not a copy.
        const std::string out = "out-" + std::to_string(&c - cases);
        r = withDialect(c.value, in + "generate CUST -o " + out + " " + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::filesystem::exists(dir / out / "FORMOUT5"), c.screen) << r.out;
    }
    // The subcommands refuse a bad name with other words than the interactive run above, so the
    // text looked for differs.
    for (const char* subcommand : {"generate CUST", "try CUST"}) {
        r = withDialect("SCREEN", in + subcommand);
        EXPECT_EQ(r.status, 2) << subcommand;
        EXPECT_NE(r.err.find("KORVANTE_DIALECT takes classic or screen"), std::string::npos)
            << r.err;
    }
}

TEST(DialectOption, HelpDescribesBothDialects) {
    const ProcessResult help = runProcess({KORVANTE_BINARY, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dialect classic"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--dialect screen"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("FORMIN3S"), std::string::npos) << help.out;
}

} // namespace
} // namespace korvante::e2e
