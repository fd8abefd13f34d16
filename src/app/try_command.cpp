/*
 * Takes one stored form through generation, compilation and a run on the terminal, all inside a
 * scratch directory. parseTryArguments turns the words into options; tryForm then loads the form
 * into a ReadForm and hands it to a Trial, which creates the directory, works through the steps
 * and removes it again. Each step reports its own failure and returns a TryEnd, so the first
 * failure ends the sequence while the cleanup in run() still takes place. Stop signals are held
 * meanwhile and polled between the steps.
 */
#include "app/try_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/install_paths.h"
#include "fields/read_only_field_source.h"
#include "generator/compile_checks.h"
#include "generator/generation_driver.h"
#include "generator/program_builder.h"
#include "library/field_store.h"
#include "library/form_store.h"
#include "trial/child_process.h"
#include "trial/program_trial.h"

namespace korvante {

namespace fs = std::filesystem;

const std::string_view tryHelpText =
    "Usage: korvante try NAME [--dialect classic|screen] [--keep] [--skeleton FILE]\n"
    "Generates the form NAME of FORMIN.DAT as default names (D) would, into a scratch\n"
    "directory of its own under $TMPDIR (or /tmp), with the sample skeleton of the\n"
    "dialect (FORMIN3, or FORMIN3S for screen); compiles it with cobc -x and runs it on\n"
    "this terminal, its data file in the scratch directory.\n"
    "Nothing in the current directory is written: FORMIN.DAT, FIELDIN.DAT (whose field\n"
    "names are used where they are stored), the FORMOUT files and FORMOUT9.COB stay as\n"
    "they are. The program gets COB_SCREEN_EXCEPTIONS=Y, COB_SCREEN_ESC=Y, COB_EXIT_WAIT=N\n"
    "and ESCDELAY=25 unless they are set already. The scratch directory is removed at the\n"
    "end and its place is shown.\n"
    "  --dialect D      classic (the default) or screen, as for the interactive program\n"
    "  --keep           keep the scratch directory (modules, program, data file, cobc.log)\n"
    "  --skeleton FILE  use FILE as the skeleton instead of the sample one\n"
    "  --help           show this text\n"
    "cobc comes with GnuCOBOL: the Debian package gnucobol3.\n"
    "Exit status: 0 when the program ran and ended with status 0; 1 when the form cannot\n"
    "be read or generated, cobc is missing, the program does not compile or ends badly;\n"
    "2 for wrong arguments or without a terminal.\n";

// Every word is examined even after --help, so a bad option next to it is still an error. The
// checks on the form name wait until the loop is over, because options may stand before or after
// the name.
std::optional<TryOptions> parseTryArguments(std::span<const std::string_view> args,
                                            std::string& error) {
    TryOptions o;
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help") {
            o.help = true;
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--dialect") {
            // A missing value and an unknown one both leave d empty and share one message.
            const auto d = i + 1 < args.size() ? parseDialect(args[i + 1]) : std::nullopt;
            if (!d) {
                error = "--dialect takes classic or screen";
                return std::nullopt;
            }
            o.dialect = *d;
            // Steps over the value; otherwise "screen" in "ABC --dialect screen" would be taken as
            // a second form name.
            ++i;
        } else if (a == "--skeleton") {
            if (i + 1 == args.size()) {
                error = "--skeleton needs a file name";
                return std::nullopt;
            }
            // The next word is taken as the file name whatever it looks like, even when it starts
            // with a dash.
            o.skeleton = std::string(args[++i]);
        } else if (a == "--report") {
            error = "report mode builds no complete program, so there is nothing to try";
            return std::nullopt;
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test lets a lone "-" through as a form name.
            error = "unknown option " + std::string(a);
            return std::nullopt;
        } else if (named) {
            error = "one form name only";
            return std::nullopt;
        } else {
            o.formName = std::string(a);
            named = true;
        }
    }
    // Help needs no form name, so it returns before the name is checked.
    if (o.help) return o;
    // The limit is the width of the stored key: "ORDERS" fits with 6 characters, "ORDERS1" is
    // refused instead of being cut to another form's name. An empty argument gets the same message
    // as no name at all.
    if (o.formName.empty() || o.formName.size() > FormName::size()) {
        error = o.formName.empty() ? "which form? give its name"
                                   : "a form name has 1 to 6 characters: " + o.formName;
        return std::nullopt;
    }
    return o;
}

namespace {

void say(const std::string& line) {
    std::fputs(("korvante: " + line + "\n").c_str(), stdout);
    // Flushed at once so that the line appears before the output of a compiler or program started
    // next.
    std::fflush(stdout);
}

void fail(const std::string& line) {
    // Standard output is flushed first to keep progress and failures in order when both go to the
    // same place.
    std::fflush(stdout);
    std::fputs(("korvante: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// The form, its parameters and its field records, read and closed again before anything runs.
struct ReadForm {
    FormRecord form;
    GenerationParameters params;
    FieldStore fields; // open when FIELDIN.DAT is there
};

// One line of failure, or empty.
std::string readForm(const std::string& name, ReadForm& read) {
    FormStore forms;
    // On success the form library is closed again but the field store stays open, because the
    // generation still reads field names from it; inScratch closes it.
    if (FileStatus s = forms.open(); !s.isOk()) return forms.errorText();
    read.form.name.assign(name);
    const FileStatus s = forms.read(read.form);
    // The message is put together while the store is still open, and it is used only when the read
    // failed. A form that is not there gets its own wording, other failures the store's.
    const std::string error = s == FileStatus::notFound()
                                  ? "there is no form " + name + " in FORMIN.DAT"
                                  : forms.errorText();
    forms.close();
    if (!s.isOk()) return error;

    // A missing FIELDIN.DAT is no failure: the form then simply has no stored field records. Any
    // other failure to open it ends the try.
    if (FileStatus f = read.fields.openExisting(); !f.isOk() && !(f == FileStatus::missing()))
        return read.fields.failureText(f);
    if (FileStatus p = readParameters(read.fields, read.form.name, read.params); !p.isOk())
        return read.fields.failureText(p);
    return {};
}

// One try from the skeleton check to the cleanup. It keeps references to the options and the
// loaded form, so both must outlive it. scratch_ is empty until run() has made the directory, and
// the steps in inScratch depend on it.
class Trial {
public:
    Trial(const TryOptions& options, ReadForm& read) : o_(options), read_(read) {}

    TryEnd run() {
        const fs::path skeleton =
            o_.skeleton.empty()
                ? sampleSkeletonPath(runningExecutable(), skeletonFileName(o_.dialect))
                : fs::path(o_.skeleton);
        // Checked before the scratch directory is made, so a wrong skeleton name leaves nothing to
        // clean up.
        std::error_code ec;
        if (!fs::is_regular_file(skeleton, ec))
            return failed(skeleton.string() + ": no such skeleton file");

        const ScratchDirectory scratch = makeScratchDirectory();
        if (scratch.path.empty()) return failed(scratch.error);
        scratch_ = scratch.path;
        // All work goes through this one call, so whichever way it returns, the removal below is
        // reached.
        const TryEnd end = inScratch(skeleton);
        const std::string removal = o_.keep ? std::string() : removeScratchDirectory(scratch_);
        if (!removal.empty()) fail(removal);
        // A try ended by a signal prints no closing line; the signal is handed to the caller in
        // the result.
        if (end.signal == 0)
            say("tried " + o_.formName + " in " + scratch_ + (o_.keep ? "; kept" : "; removed"));
        // A failed removal turns a good try into status 1, but a try that already failed keeps its
        // own result.
        if (end.signal == 0 && end.status == 0 && !removal.empty()) return {1, 0};
        return end;
    }

private:
    static TryEnd failed(const std::string& line) {
        fail(line);
        return {1, 0};
    }
    // The usual shell convention for a death by signal: SIGINT, number 2, gives status 130.
    TryEnd stopped(int sig) { return {128 + sig, sig}; }

    TryEnd inScratch(const fs::path& skeleton) {
        std::error_code ec;
        fs::copy_file(skeleton, fs::path(scratch_) / skeletonFileName(o_.dialect), ec);
        if (ec) return failed("cannot copy " + skeleton.string() + ": " + ec.message());

        FormText rows;
        // Row 0 of the generator's text is the third stored line, lines[2]; the two before it are
        // not passed on.
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = read_.form.lines[i + 2].view();
        GenerationParameters& params = read_.params;
        std::vector<FieldSource> settled;
        {
            // The module files, the field source and the recorder live only in this block. The
            // recorder sits between the generator and the source, and the fields it noted are
            // copied to settled for the compile checks.
            ModuleFiles files(scratch_, o_.dialect);
            ReadOnlyFieldSource source(read_.fields, read_.form.name, params);
            RecordingSource recorder(source);
            const GenerationEnd end =
                generateModules(rows, ScreenMode::Screen, params, recorder, files, o_.dialect);
            read_.fields.close();
            // The files are closed before the result is judged, and write failures come back as a
            // list. A generation that did not complete is reported first, and the write failures
            // then go unmentioned.
            const std::vector<std::string> failures = files.close();
            if (end != GenerationEnd::Complete) return failed(source.failure());
            for (const std::string& f : failures) fail(f);
            if (!failures.empty()) return {1, 0};
            settled = recorder.fields();
        }
        ProgramBuild build = buildProgram(params, scratch_, o_.dialect);
        if (build.result != ProgramBuild::Result::Built) return failed(build.message);
        const std::vector<std::string> names = readSkeletonNames(scratch_, o_.dialect);
        // Worked out before compiling but printed only when the compilation fails, as a hint at
        // the cause.
        const std::vector<CompileWarning> warnings =
            checkCompile({rows, ScreenMode::Screen, params, settled, names, o_.dialect});
        // Held signals do not interrupt the steps, so they have to be asked for here; otherwise
        // the compiler would still be started after an interrupt.
        if (int sig = held_.pending()) return stopped(sig);

        say("compiling " + std::string(trialSource) + " of " + o_.formName + " in " + scratch_);
        const Compilation compiled = compileProgram(scratch_, true);
        // Tested before the result, since a compilation stopped by a signal is not to be reported
        // as a compile error.
        if (compiled.stopSignal) return stopped(compiled.stopSignal);
        switch (compiled.result) {
        case Compilation::Result::Compiled:
            break;
        case Compilation::Result::Failed:
            std::fflush(stdout);
            std::fputs(compiled.messages.c_str(), stderr);
            fail(std::string(trialSource) + " does not compile" +
                 (warnings.empty() ? "" : "; the generation warned:"));
            for (const CompileWarning& w : warnings) std::fprintf(stderr, "  %s\n", w.text.c_str());
            return {1, 0};
        case Compilation::Result::CobcMissing:
        case Compilation::Result::NotStarted:
            return failed(compiled.messages);
        }
        if (int sig = held_.pending()) return stopped(sig);

        const ChildEnd ran = runTrialProgram(scratch_, params.dataFileName.view());
        if (ran.stopSignal) return stopped(ran.stopSignal);
        // An empty text means the program ended well; anything else is the failure line to show.
        if (const std::string problem = programEndText(ran); !problem.empty())
            return failed(problem);
        return {0, 0};
    }

    const TryOptions& o_;
    ReadForm& read_;
    StopSignalsHeld held_; // a signal from here on waits until the scratch directory is gone
    std::string scratch_;
};

} // namespace

TryEnd tryForm(const TryOptions& options) {
    if (options.help) {
        std::fputs(std::string(tryHelpText).c_str(), stdout);
        return {0, 0};
    }
    // Comes after the help, which may go to a pipe, and before any file is opened.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        fail("try runs the program on a terminal: standard input and output must be one");
        return {2, 0};
    }
    ReadForm read;
    if (const std::string error = readForm(options.formName, read); !error.empty()) {
        fail(error);
        return {1, 0};
    }
    // The Trial is a temporary that lives until run() has returned, so its held signals are
    // released only after the cleanup.
    return Trial(options, read).run();
}

} // namespace korvante
