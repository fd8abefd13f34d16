#include "fields/summary_trial.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "trial/child_process.h"
#include "trial/program_trial.h"
#include "trial/trial_steps.h"

namespace korvante {

namespace {

// The trial told on the plain terminal the summary has put aside.
class TerminalReport : public TrialReport {
public:
    void message(const std::string& line) override {
        std::fputs(("korvante: " + line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    void compilerOutput(const std::string& text) override { std::fputs(text.c_str(), stdout); }
    void warning(const std::string& text) override { std::printf("  %s\n", text.c_str()); }
};

// The pause after a trial that failed, which has said why: the lines stay until Enter. Returns a
// stop signal that came meanwhile, or 0.
int pause() {
    std::fputs("Press Enter to return to KORVANTE ", stdout);
    std::fflush(stdout);
    return waitForEnter();
}

// The trial on the plain terminal; returns a stop signal that ends the run, or 0.
int trySteps(const GenerationParameters& params, const std::vector<CompileWarning>& warnings,
             const std::string& directory) {
    TerminalReport report;
    const TrialEnd end = runTrial(
        [&](const std::string& scratch, TrialReport& r) -> std::optional<TrialProgram> {
            const std::string source(trialSource);
            std::error_code ec;
            std::filesystem::copy_file(std::filesystem::path(directory) / source,
                                       std::filesystem::path(scratch) / source, ec);
            if (ec) {
                r.message("cannot copy " + source + " into " + scratch + ": " + ec.message());
                return std::nullopt;
            }
            // The copybooks of the directory the program was written to, as a compile there.
            TrialProgram program{std::string(params.dataFileName.view()),
                                 {},
                                 std::filesystem::absolute(directory, ec).string()};
            for (const CompileWarning& w : warnings) program.warnings.push_back(w.text);
            return program;
        },
        report);
    switch (end.result) {
    case TrialEnd::Result::Ran:
    case TrialEnd::Result::Interrupted: // the user ended the program: nothing to say
        return 0;
    case TrialEnd::Result::Failed:
        return pause();
    case TrialEnd::Result::Stopped:
        // An interrupt before the program ran ends only the trial; the summary is back.
        return end.signal == SIGHUP || end.signal == SIGTERM ? end.signal : 0;
    }
    return 0;
}

} // namespace

void tryGeneratedProgram(Terminal& terminal, const GenerationParameters& params,
                         const std::vector<CompileWarning>& warnings,
                         const std::string& directory) {
    terminal.suspend();
    const int stop = trySteps(params, warnings, directory);
    if (stop != 0) {
        // The terminal may be gone: it stays as the shell has it, and the signal ends the run
        // at the next wait for a key, as anywhere else.
        std::raise(stop);
        return;
    }
    terminal.resume();
}

} // namespace korvante
