#include "trial/trial_steps.h"

#include <csignal>

#include "trial/child_process.h"
#include "trial/program_trial.h"

namespace korvante {

namespace {

TrialEnd stopped(int sig) {
    return {TrialEnd::Result::Stopped, sig, {}};
}

TrialEnd failed() {
    return {TrialEnd::Result::Failed, 0, {}};
}

// The steps inside the scratch directory.
TrialEnd inScratch(const std::string& scratch, const PlaceProgram& place, TrialReport& report,
                   StopSignalsHeld& held) {
    const std::optional<TrialProgram> program = place(scratch, report);
    if (int sig = held.pending()) return stopped(sig);
    if (!program) return failed();

    const std::string source(trialSource);
    report.message("compiling " + source + " in " + scratch);
    const Compilation compiled = compileProgram(scratch, program->copyDirectory);
    if (compiled.stopSignal) return stopped(compiled.stopSignal);
    switch (compiled.result) {
    case Compilation::Result::Compiled:
        break;
    case Compilation::Result::Failed:
        report.compilerOutput(compiled.messages);
        report.message(source + " does not compile" +
                       (program->warnings.empty() ? "" : "; the generation warned:"));
        for (const std::string& w : program->warnings) report.warning(w);
        return failed();
    case Compilation::Result::CobcMissing:
    case Compilation::Result::NotStarted:
        report.message(compiled.messages);
        return failed();
    }
    if (int sig = held.pending()) return stopped(sig);

    const ChildEnd ran = runTrialProgram(scratch, program->dataFileName);
    if (ran.stopSignal) return stopped(ran.stopSignal);
    // Ended by Ctrl-C, or ended badly after it (a program that catches SIGINT, as GnuCOBOL's
    // runtime does, ends with a status of its own).
    if (ran.result == ChildEnd::Result::Ended &&
        (ran.signal == SIGINT || (ran.interrupted && ran.exitStatus != 0)))
        return {TrialEnd::Result::Interrupted, SIGINT, {}};
    if (const std::string problem = programEndText(ran); !problem.empty()) {
        report.message(problem);
        return failed();
    }
    return {};
}

} // namespace

TrialEnd runTrial(const PlaceProgram& place, TrialReport& report, bool keep) {
    StopSignalsHeld held; // a signal from here on waits until the scratch directory is gone
    const ScratchDirectory scratch = makeScratchDirectory();
    if (!scratch.result.ok()) {
        report.message(scratch.failureText());
        return failed();
    }
    TrialEnd end = inScratch(scratch.path, place, report, held);
    end.scratch = scratch.path;
    if (!keep) {
        if (const FileResult removal = removeScratchDirectory(scratch.path); !removal.ok()) {
            report.message(removalFailureText(removal));
            if (end.result != TrialEnd::Result::Stopped) end.result = TrialEnd::Result::Failed;
        }
    }
    // A stop that came during the last step still stops; an interrupt then was the program's.
    while (int sig = held.pending()) {
        if (end.result == TrialEnd::Result::Stopped || (sig != SIGHUP && sig != SIGTERM)) continue;
        end.result = TrialEnd::Result::Stopped;
        end.signal = sig;
    }
    return end;
}

} // namespace korvante
