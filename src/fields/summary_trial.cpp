#include "fields/summary_trial.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "trial/child_process.h"
#include "trial/program_trial.h"

namespace korvante {

namespace {

void say(const std::string& line) {
    std::fputs(("korvante: " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Shows what went wrong until Enter; returns a stop signal that came meanwhile, or 0.
int pause(const std::string& line) {
    if (!line.empty()) say(line);
    std::fputs("Press Enter to return to KORVANTE ", stdout);
    std::fflush(stdout);
    return waitForEnter();
}

// How the steps in the scratch directory ended.
struct StepsEnd {
    std::string problem; // one line, or empty
    bool wait = false;   // more was shown (cobc's messages): pause even without a problem
    int stopSignal = 0;
};

StepsEnd inScratch(const std::string& scratch, const GenerationParameters& params,
                   const std::vector<CompileWarning>& warnings, const std::string& directory) {
    const std::string source(trialSource);
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(directory) / source,
                               std::filesystem::path(scratch) / source, ec);
    if (ec) return {"cannot copy " + source + " into " + scratch + ": " + ec.message()};
    say("compiling " + source + " in " + scratch);
    // The copybooks of the directory the program was written to, as a compile there finds.
    const Compilation compiled =
        compileProgram(scratch, false, std::filesystem::absolute(directory).string());
    if (compiled.stopSignal) return {{}, false, compiled.stopSignal};
    if (compiled.result == Compilation::Result::Failed) {
        std::fputs(compiled.messages.c_str(), stdout);
        say(source + " does not compile" + (warnings.empty() ? "" : "; the generation warned:"));
        for (const CompileWarning& w : warnings) std::printf("  %s\n", w.text.c_str());
        return {{}, true};
    }
    if (compiled.result != Compilation::Result::Compiled) return {compiled.messages};

    const ChildEnd ran = runTrialProgram(scratch, params.dataFileName.view());
    if (ran.stopSignal) return {{}, false, ran.stopSignal};
    // Ctrl-C in the program ends it and brings the user back, which needs no word.
    if (ran.result == ChildEnd::Result::Ended && ran.signal == SIGINT) return {};
    return {programEndText(ran)};
}

// The steps on the plain terminal; returns a stop signal, or 0. A scratch directory that
// cannot be removed is reported however the steps ended, unless a stop signal ends the run.
int trySteps(const GenerationParameters& params, const std::vector<CompileWarning>& warnings,
             const std::string& directory) {
    const ScratchDirectory scratch = makeScratchDirectory();
    if (scratch.path.empty()) return pause(scratch.error);
    StepsEnd end = inScratch(scratch.path, params, warnings, directory);
    const std::string removal = removeScratchDirectory(scratch.path);
    if (end.stopSignal) return end.stopSignal;
    if (!removal.empty())
        end.problem = end.problem.empty() ? removal : end.problem + "; " + removal;
    return end.problem.empty() && !end.wait ? 0 : pause(end.problem);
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
