// The conventions of the command line, through the real binary: help and version, the options
// before the command, - for standard input and output, failures of standard output, and how
// messages name what they are about. Each case: the exit status, standard output and
// standard error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/cli_steps.h"

namespace korvante::e2e {
namespace {

const std::string usage = "usage: korvante [-C DIR] [--dialect classic|screen]\n"
                          "       korvante [-C DIR] [--dialect classic|screen] COMMAND [ARGS]\n"
                          "       korvante help [COMMAND] | -h | --help | -V | --version\n";

std::string notAFormFile(const std::string& file) {
    return "korvante: " + file +
           ":1: not a form file (its first line is not \"korvante form 2\"); --name NAME imports "
           "it as a text form, as F4 does\n";
}

// A library with CUST, run in its directory.
class CommandLine : public CliTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CliTest::SetUp());
        writeExampleText();
        ok({"import", "--name", "CUST", "cust.txt"});
        form_ = ok({"export", "CUST"});
        help_ = runProcess({KORVANTE_BINARY, "--help"}).out;
        listHelp_ = runProcess({KORVANTE_BINARY, "list", "--help"}).out;
    }

    // The program run by sh -c in the library's directory: "korvante" stands for the binary.
    ProcessResult shell(const std::string& command) const {
        return runProcess({"sh", "-c",
                           "cd " + detail::shellQuote(dir_.string()) +
                               " && K=" + detail::shellQuote(KORVANTE_BINARY) + " && " + command});
    }

public:                    // for the cases
    std::string form_;     // CUST as a form file
    std::string help_;     // korvante --help
    std::string listHelp_; // korvante list --help
};

struct Case {
    const char* what;
    std::string command; // for sh -c, $K the program
    int status;
    std::function<std::string(const CommandLine&)> out; // nullptr: nothing
    std::string err;
};

TEST_F(CommandLine, EachConventionByItsExitStatusAndStreams) {
    auto help = [](const CommandLine& t) { return t.help_; };
    auto listHelp = [](const CommandLine& t) { return t.listHelp_; };
    auto list = [](const CommandLine&) { return std::string("CUST\n"); };
    auto form = [](const CommandLine& t) { return t.form_; };
    auto version = [](const CommandLine&) { return std::string("korvante version 1.00\n"); };
    const std::vector<Case> cases = {
        // Help and version, long and short, and help of a command three ways.
        {"-h", "$K -h", 0, help, ""},
        {"help", "$K help", 0, help, ""},
        {"-V", "$K -V", 0, version, ""},
        {"--version", "$K --version", 0, version, ""},
        {"help list", "$K help list", 0, listHelp, ""},
        {"--help list", "$K --help list", 0, listHelp, ""},
        {"list -h", "$K list -h", 0, listHelp, ""},
        {"help of no command", "$K help nosuch", 2, nullptr,
         "korvante: no command \"nosuch\" (korvante --help lists them)\n"},
        {"--help after -C and --dialect", "$K -C / --dialect screen --help", 0, help, ""},
        // Options the program does not know, and how they are named.
        {"unknown option", "$K --bogus", 2, nullptr, "korvante: unknown option --bogus\n" + usage},
        {"unknown option of a command", "$K list --bogus", 2, nullptr,
         "korvante: list: unknown option --bogus (korvante list --help)\n"},
        {"--version with more", "$K --version list", 2, nullptr,
         "korvante: --version takes no arguments\n" + usage},
        // -- ends the options before the command; the options go before it.
        {"-- before the command", "$K -- list", 0, list, ""},
        {"-C then --", "$K -C . -- list", 0, list, ""},
        {"--dialect before list (not needed there)", "$K --dialect screen list", 0, list, ""},
        {"--dialect=screen before list", "$K --dialect=screen list", 0, list, ""},
        {"unknown dialect before list", "$K --dialect cobol list", 2, nullptr,
         "korvante: unknown dialect \"cobol\"; use classic or screen\n"},
        // - for standard output and standard input (before generate adds the field records).
        {"export -o -", "$K export CUST -o -", 0, form, ""},
        {"export -o /dev/stdout", "$K export CUST -o /dev/stdout", 0, form, ""},
        {"export -o /dev/stdout into a pipe", "$K export CUST -o /dev/stdout | cat", 0, form, ""},
        // The dialect given before generate is its own, unless it names one itself.
        {"--dialect screen generate",
         "$K --dialect screen generate CUST -o s >/dev/null 2>&1; ls s | grep -c FORMOUT5", 0,
         [](const CommandLine&) { return std::string("1\n"); }, ""},
        {"generate's own --dialect first",
         "$K --dialect screen generate CUST --dialect classic -o c >/dev/null 2>&1;"
         " ls c | grep -c FORMOUT5",
         1, [](const CommandLine&) { return std::string("0\n"); }, ""},
        // - for standard input.
        {"import - of a form file, its own name",
         "$K export CUST | sed 's/^form: CUST$/form: PIPED/' | $K import - && $K list", 0,
         [](const CommandLine&) { return std::string("CUST\nPIPED\n"); }, ""},
        {"import - of a text with --name",
         "printf ' Total  9999\\n' | $K import --name TEXT - && $K export TEXT | grep '^| T'", 0,
         [](const CommandLine&) { return std::string("| Total  9999\n"); }, ""},
        {"import - of a text without --name", "printf 'Total\\n' | $K import -", 1, nullptr,
         notAFormFile("standard input")},
        {"import - twice", "$K import - - </dev/null", 2, nullptr,
         "korvante: import: standard input (-) can be read once only (korvante import --help)\n"},
        // Standard output that cannot take the text.
        {"--help to a full disk", "$K --help >/dev/full", 1, nullptr,
         "korvante: standard output: No space left on device\n"},
        {"--version to a full disk", "$K --version >/dev/full", 1, nullptr,
         "korvante: standard output: No space left on device\n"},
        {"help list to a full disk", "$K help list >/dev/full", 1, nullptr,
         "korvante: standard output: No space left on device\n"},
        // One style of message: lower case after "korvante:", file names quoted when they
        // need it, never a control byte.
        {"no library here", "mkdir empty && $K -C empty list", 1, nullptr,
         "korvante: no library here: FORMIN.DAT is missing; korvante import FILE makes one, as "
         "korvante without a command does\n"},
        {"a file name with a space", "$K import 'no file'", 1, nullptr,
         "korvante: 'no file': No such file or directory\n"},
        {"a file name with a newline", "$K import \"$(printf 'a\\nb')\"", 1, nullptr,
         "korvante: $'a\\nb': No such file or directory\n"},
        {"a file name with an escape sequence", "$K import \"$(printf '\\033[31mred')\"", 1,
         nullptr, "korvante: $'\\x1B[31mred': No such file or directory\n"},
        {"a text file with an odd name",
         "printf 'x\\n' > \"$(printf 'odd\\tname')\" && $K import \"$(printf 'odd\\tname')\"", 1,
         nullptr, notAFormFile("$'odd\\tname'")},
        {"a command with an escape sequence", "$K \"$(printf '\\033c')\"", 2, nullptr,
         "korvante: no subcommand \"\\x1Bc\" (korvante --help lists them)\n"},
        {"-C into no directory", "$K -C 'no dir' list", 1, nullptr,
         "korvante: -C 'no dir': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = shell(c.command);
        EXPECT_EQ(r.status, c.status) << describe(r);
        EXPECT_EQ(r.out, c.out ? c.out(*this) : "");
        EXPECT_EQ(r.err, c.err);
    }
}

// The program's standard output is a pipe whose reader is gone: with SIGPIPE ignored the
// failure says so; with its default action the program ends by it, silently.
TEST_F(CommandLine, BrokenPipe) {
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored" : "default");
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        ::close(pipeEnds[0]); // every write from now on fails
        const std::string errPath = (dir_ / "err.txt").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 1);
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        // An ignored signal stays ignored across exec; SETSIGDEF gives it its default action.
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
        if (!ignored) {
            posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        }
        const std::string dir = dir_.string();
        std::vector<char*> argv = {const_cast<char*>(KORVANTE_BINARY), const_cast<char*>("-C"),
                                   const_cast<char*>(dir.c_str()), const_cast<char*>("list"),
                                   nullptr};
        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, KORVANTE_BINARY, &files, &attributes, argv.data(), environ);
        ::sigaction(SIGPIPE, &before, nullptr);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(pipeEnds[1]);
        ASSERT_EQ(spawned, 0);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        if (ignored) {
            EXPECT_EQ(detail::statusOf(raw), 1);
            EXPECT_EQ(test_support::readFile(errPath), "korvante: standard output: Broken pipe\n");
        } else {
            EXPECT_EQ(detail::statusOf(raw), 128 + SIGPIPE);
            EXPECT_EQ(test_support::readFile(errPath), "");
        }
    }
}

// Every line of every help text fits a terminal of 80 columns.
TEST_F(CommandLine, EveryHelpLineFitsIn80Columns) {
    std::vector<std::vector<std::string>> calls = {{"--help"}};
    for (const char* command : {"list", "export", "import", "generate", "delete", "print", "try"})
        calls.push_back({command, "--help"});
    for (const auto& call : calls) {
        std::vector<std::string> argv{KORVANTE_BINARY};
        argv.insert(argv.end(), call.begin(), call.end());
        const ProcessResult r = runProcess(argv);
        ASSERT_EQ(r.status, 0) << describe(r);
        std::size_t from = 0;
        for (std::size_t nl; (nl = r.out.find('\n', from)) != std::string::npos; from = nl + 1) {
            const std::string line = r.out.substr(from, nl - from);
            std::size_t columns = 0; // characters: UTF-8 continuation bytes take none
            for (unsigned char c : line) columns += (c & 0xC0u) != 0x80u;
            EXPECT_LE(columns, 80u) << call.front() << ": " << line;
        }
    }
}

} // namespace
} // namespace korvante::e2e
