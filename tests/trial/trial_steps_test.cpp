// The steps of a trial and their one signal policy, with a stand-in for cobc that makes the
// "program" a shell script, so that every end can be had on demand; under a relative TMPDIR,
// where the steps once lost their way.
#include "trial/trial_steps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

// cobc -x FORMOUT9.COB as far as the trial can tell: the source is the program, unless it
// asks to fail or to interrupt the compile (Ctrl-C reaches the whole process group).
constexpr const char* fakeCobc = "#!/bin/sh\n"
                                 "if grep -q '^# fails' FORMOUT9.COB; then\n"
                                 "  echo 'FORMOUT9.COB:2: error: not COBOL'; exit 1\n"
                                 "fi\n"
                                 "if grep -q '^# interrupt' FORMOUT9.COB; then\n"
                                 "  kill -INT $PPID; exec sleep 5\n"
                                 "fi\n"
                                 "cp FORMOUT9.COB FORMOUT9 && chmod +x FORMOUT9\n";

class Setting {
public:
    Setting(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Every report as one line: "message: ", "cobc: " or "warning: " and the text.
class RecordingReport : public TrialReport {
public:
    void message(const std::string& line) override { lines.push_back("message: " + line); }
    void compilerOutput(const std::string& text) override { lines.push_back("cobc: " + text); }
    void warning(const std::string& text) override { lines.push_back("warning: " + text); }
    std::vector<std::string> lines;
};

TEST(TrialSteps, EachEndOfATrialUnderARelativeTmpdir) {
    using Result = TrialEnd::Result;
    struct Case {
        const char* what;
        std::optional<std::string> program; // FORMOUT9.COB, or none put there
        std::function<void()> whilePlacing;
        Result result;
        int signal;
        std::vector<std::string> report; // SCRATCH stands for the scratch directory
        bool keep = false;
    };
    const std::string compiling = "message: compiling FORMOUT9.COB in SCRATCH";
    const Case cases[] = {
        {"ends with 0", "#!/bin/sh\nexit 0\n", {}, Result::Ran, 0, {compiling}},
        {"kept", "#!/bin/sh\nexit 0\n", {}, Result::Ran, 0, {compiling}, true},
        {"ends with 3",
         "#!/bin/sh\nexit 3\n",
         {},
         Result::Failed,
         0,
         {compiling, "message: FORMOUT9 ended with status 3"}},
        {"ended with Ctrl-C",
         "#!/bin/sh\nkill -INT $$\n",
         {},
         Result::Interrupted,
         SIGINT,
         {compiling}},
        // Ctrl-C reaches the whole process group; GnuCOBOL's runtime catches it and exits 2.
        {"Ctrl-C caught, then status 2",
         "#!/bin/sh\nkill -INT $PPID; exit 2\n",
         {},
         Result::Interrupted,
         SIGINT,
         {compiling}},
        {"Ctrl-C caught, then status 0",
         "#!/bin/sh\nkill -INT $PPID; exit 0\n",
         {},
         Result::Ran,
         0,
         {compiling}},
        {"does not compile",
         "#!/bin/sh\n# fails\n",
         {},
         Result::Failed,
         0,
         {compiling, "cobc: FORMOUT9.COB:2: error: not COBOL\n",
          "message: FORMOUT9.COB does not compile; the generation warned:",
          "warning: Line 3 col 27: the picture"}},
        {"Ctrl-C during the compile",
         "#!/bin/sh\n# interrupt\n",
         {},
         Result::Stopped,
         SIGINT,
         {compiling}},
        {"SIGTERM while the program is put there",
         "#!/bin/sh\nexit 0\n",
         [] { ASSERT_EQ(std::raise(SIGTERM), 0); },
         Result::Stopped,
         SIGTERM,
         {}},
        {"nothing put there",
         std::nullopt,
         {},
         Result::Failed,
         0,
         {"message: cannot copy FORMOUT9.COB"}},
    };

    const test_support::ScratchDir dirScratch("korvante-trial-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("bin");
    fs::create_directories("tmp");
    test_support::writeFile("bin/cobc", fakeCobc);
    fs::permissions("bin/cobc", fs::perms::owner_all);
    const Setting path("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
    const Setting tmpdir("TMPDIR", "tmp");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReport report;
        const TrialEnd end = runTrial(
            [&](const std::string& scratch, TrialReport& r) -> std::optional<TrialProgram> {
                if (c.whilePlacing) c.whilePlacing();
                if (!c.program) {
                    r.message("cannot copy FORMOUT9.COB");
                    return std::nullopt;
                }
                test_support::writeFile(fs::path(scratch) / "FORMOUT9.COB", *c.program);
                return TrialProgram{"CUST    ", {"Line 3 col 27: the picture"}, {}};
            },
            report, c.keep);
        EXPECT_EQ(end.result, c.result);
        EXPECT_EQ(end.signal, c.signal);
        EXPECT_TRUE(fs::path(end.scratch).is_absolute()) << end.scratch;
        EXPECT_EQ(fs::path(end.scratch).parent_path(), fs::canonical("tmp"));
        EXPECT_EQ(fs::exists(end.scratch), c.keep);
        std::vector<std::string> expected = c.report;
        for (std::string& line : expected)
            if (auto at = line.find("SCRATCH"); at != std::string::npos)
                line.replace(at, 7, end.scratch);
        EXPECT_EQ(report.lines, expected);
        if (c.keep) fs::remove_all(end.scratch);
    }
    fs::current_path(previous);
}

} // namespace
} // namespace korvante
