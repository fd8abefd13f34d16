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

// The steps on the plain terminal; returns a stop signal, or 0.
int trySteps(const GenerationParameters& params, const std::vector<CompileWarning>& warnings,
             const std::string& directory) {
    const ScratchDirectory scratch = makeScratchDirectory();
    if (scratch.path.empty()) return pause(scratch.error);
    auto cleanUp = [&]() -> std::string { return removeScratchDirectory(scratch.path); };

    const std::string source(trialSource);
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(directory) / source,
                               std::filesystem::path(scratch.path) / source, ec);
    if (ec) {
        static_cast<void>(cleanUp());
        return pause("cannot copy " + source + " into " + scratch.path + ": " + ec.message());
    }
    say("compiling " + source + " in " + scratch.path);
    const Compilation compiled = compileProgram(scratch.path, false);
    if (compiled.stopSignal) {
        static_cast<void>(cleanUp());
        return compiled.stopSignal;
    }
    if (compiled.result != Compilation::Result::Compiled) {
        std::string line = compiled.messages;
        if (compiled.result == Compilation::Result::Failed) {
            std::fputs(compiled.messages.c_str(), stdout);
            say(source + " does not compile" +
                (warnings.empty() ? "" : "; the generation warned:"));
            for (const CompileWarning& w : warnings) std::printf("  %s\n", w.text.c_str());
            line.clear();
        }
        static_cast<void>(cleanUp());
        return pause(line);
    }

    const ChildEnd ran = runTrialProgram(scratch.path, params.dataFileName.view());
    if (ran.stopSignal) {
        static_cast<void>(cleanUp());
        return ran.stopSignal;
    }
    std::string problem = programEndText(ran);
    // Ctrl-C in the program ends it and brings the user back, which needs no word.
    if (ran.result == ChildEnd::Result::Ended && ran.signal == SIGINT) problem.clear();
    const std::string removal = cleanUp();
    if (!removal.empty()) problem = problem.empty() ? removal : problem + "; " + removal;
    return problem.empty() ? 0 : pause(problem);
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
