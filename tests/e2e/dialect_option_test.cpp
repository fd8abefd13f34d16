// The option that chooses the dialect of the generated COBOL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_harness.h"

namespace korvante::e2e {
namespace {

TEST(DialectOption, NamesAreCheckedBeforeTheTerminal) {
    struct Case {
        std::vector<std::string> args;
        std::string err; // empty: accepted, so the run goes on to ask for a terminal
    };
    const std::string usage = "usage: korvante [-C DIR] [--dialect classic|screen]\n"
                              "       korvante [-C DIR] [--dialect classic|screen] COMMAND [ARGS]\n"
                              "       korvante help [COMMAND] | -h | --help | -V | --version\n";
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
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        if (c.err.empty())
            EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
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
