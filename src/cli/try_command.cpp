#include "cli/try_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "core/install_paths.h"
#include "core/stop_request.h"
#include "fields/read_only_field_source.h"
#include "generator/compile_checks.h"
#include "generator/generation_driver.h"
#include "generator/program_builder.h"
#include "library/field_store.h"
#include "library/form_store.h"
#include "trial/child_process.h"
#include "trial/program_trial.h"

namespace korvante::cli {

namespace fs = std::filesystem;

namespace {

// The form and its parameters, read before anything is made; FIELDIN.DAT stays open (when it
// is there) for the field records of the generation.
struct ReadForm {
    FormRecord form;
    GenerationParameters params;
    FieldStore fields;
};

// False after the message.
bool readAll(Console& console, const FormName& name, ReadForm& read) {
    {
        FormStore forms;
        if (!openForms(console, forms)) return false;
        if (!cli::readForm(console, forms, name, read.form)) return false;
    }
    // Opened only when it is there: a try never makes it.
    if (FileStatus s = read.fields.openExisting(fieldLibrary);
        !s.isOk() && !(s == FileStatus::missing())) {
        console.message(read.fields.failureText(s));
        return false;
    }
    if (FileStatus s = readParameters(read.fields, name, read.params); !s.isOk()) {
        console.message(read.fields.failureText(s));
        return false;
    }
    return true;
}

class Trial {
public:
    Trial(Console& console, const TryOptions& options, ReadForm& read)
        : console_(console), o_(options), read_(read) {}

    TryEnd run() {
        const fs::path skeleton =
            o_.skeleton.empty()
                ? sampleSkeletonPath(runningExecutable(), skeletonFileName(o_.dialect))
                : fs::path(o_.skeleton);
        if (!fileExists(skeleton.string()))
            return failed(skeleton.string() + ": no such file (" +
                          (o_.skeleton.empty() ? "the sample skeleton" : "the skeleton given") +
                          ")");

        const ScratchDirectory scratch = makeScratchDirectory();
        if (scratch.path.empty()) return failed(scratch.error);
        scratch_ = scratch.path;
        const TryEnd end = inScratch(skeleton);
        const std::string removal = o_.keep ? std::string() : removeScratchDirectory(scratch_);
        if (!removal.empty()) console_.message(removal);
        if (end.signal != 0) return end;
        console_.message("tried " + commandLineName(o_.form) + " in " + scratch_ +
                         (o_.keep ? "; kept" : "; removed"));
        if (end.status == exitSuccess && !removal.empty()) return {exitFailure, 0};
        return end;
    }

private:
    TryEnd failed(const std::string& line) {
        console_.message(line);
        return {exitFailure, 0};
    }
    static TryEnd stopped(int sig) { return {128 + sig, sig}; }

    TryEnd inScratch(const fs::path& skeleton) {
        std::error_code ec;
        fs::copy_file(skeleton, fs::path(scratch_) / skeletonFileName(o_.dialect), ec);
        if (ec) return failed("cannot copy " + skeleton.string() + ": " + ec.message());

        FormText rows;
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = read_.form.lines[i + 2].view();
        GenerationParameters& params = read_.params;
        std::vector<FieldSource> settled;
        {
            ModuleFiles files(scratch_, o_.dialect);
            ReadOnlyFieldSource source(read_.fields, o_.form, params);
            RecordingSource recorder(source);
            const GenerationEnd end =
                generateModules(rows, ScreenMode::Screen, params, recorder, files, o_.dialect);
            read_.fields.close();
            const std::vector<std::string> failures = files.close();
            if (end != GenerationEnd::Complete) return failed(source.failure());
            for (const std::string& f : failures) console_.message(f);
            if (!failures.empty()) return {exitFailure, 0};
            settled = recorder.fields();
        }
        ProgramBuild build = buildProgram(params, scratch_, o_.dialect);
        if (build.result != ProgramBuild::Result::Built) return failed(build.message);
        const std::vector<std::string> names = readSkeletonNames(scratch_, o_.dialect);
        const std::vector<CompileWarning> warnings =
            checkCompile({rows, ScreenMode::Screen, params, settled, names, o_.dialect});
        if (int sig = held_.pending()) return stopped(sig);

        console_.message("compiling " + std::string(trialSource) + " in " + scratch_);
        const Compilation compiled = compileProgram(scratch_, true);
        if (compiled.stopSignal) return stopped(compiled.stopSignal);
        switch (compiled.result) {
        case Compilation::Result::Compiled:
            break;
        case Compilation::Result::Failed:
            std::fputs(compiled.messages.c_str(), console_.err());
            console_.message(std::string(trialSource) + " does not compile" +
                             (warnings.empty() ? "" : "; the generation warned:"));
            for (const CompileWarning& w : warnings)
                std::fprintf(console_.err(), "  %s\n", w.text.c_str());
            std::fflush(console_.err());
            return {exitFailure, 0};
        case Compilation::Result::CobcMissing:
        case Compilation::Result::NotStarted:
            return failed(compiled.messages);
        }
        if (int sig = held_.pending()) return stopped(sig);

        const ChildEnd ran = runTrialProgram(scratch_, params.dataFileName.view());
        if (ran.stopSignal) return stopped(ran.stopSignal);
        if (const std::string problem = programEndText(ran); !problem.empty())
            return failed(problem);
        return {exitSuccess, 0};
    }

    Console& console_;
    const TryOptions& o_;
    ReadForm& read_;
    StopSignalsHeld held_; // a signal from here on waits until the scratch directory is gone
    std::string scratch_;
};

} // namespace

TryEnd tryForm(Console& console, const TryOptions& options) {
    ReadForm read;
    if (!readAll(console, options.form, read)) return {exitFailure, 0};
    return Trial(console, options, read).run();
}

namespace {

int runTry(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "try", args);
    if (!name) return exitUsage;
    TryOptions options;
    options.form = *name;
    if (args.has("report"))
        return console.usage("try", "report mode builds no complete program, so there is "
                                    "nothing to try");
    if (auto d = args.value("dialect")) {
        const auto dialect = parseDialect(*d);
        if (!dialect) return console.usage("try", "--dialect takes classic or screen");
        options.dialect = *dialect;
    }
    options.skeleton = args.value("skeleton").value_or("");
    options.keep = args.has("keep");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        console.message("try runs the program on this terminal: standard input and output "
                        "must be one");
        return exitUsage;
    }
    const TryEnd end = tryForm(console, options);
    if (end.signal != 0) endBySignal(end.signal, end.status);
    return end.status;
}

constexpr Synopsis synopses[] = {
    {"try NAME", "compile and run the form's program on this terminal"}};

constexpr OptionSpec options[] = {
    {"dialect", 0, true, "DIALECT", "classic (the default) or screen"},
    {"keep", 0, false, "", "keep the scratch directory"},
    {"skeleton", 0, true, "FILE", "build FORMOUT9.COB from FILE, not the sample"},
    {"report", 0, false, "", "refused: report mode builds no complete program"}};

} // namespace

const Command tryCommand = {
    .name = "try",
    .usage = "korvante [-C DIR] try NAME [--dialect classic|screen] [--keep]\n"
             "                  [--skeleton FILE]",
    .synopses = synopses,
    .description =
        "Tries the form in one step, on this terminal: generates it as naming D does into\n"
        "a scratch directory of its own (korvante-try-XXXXXX under $TMPDIR, or /tmp) with\n"
        "the sample skeleton of the dialect, compiles it there with cobc -x and runs it\n"
        "there, so that its data file is made there too. Nothing in the working directory\n"
        "is written: FIELDIN.DAT is only read (default names in memory for what it does\n"
        "not hold; it is never made), FORMIN.DAT, the FORMOUT files and FORMOUT9.COB stay\n"
        "as they are. The scratch directory is removed at the end, and a message says\n"
        "where it was. The program gets COB_SCREEN_EXCEPTIONS=Y, COB_SCREEN_ESC=Y,\n"
        "COB_EXIT_WAIT=N and ESCDELAY=25 unless they are set, and not COB_FILE_PATH nor\n"
        "DD_name, dd_name or name for its data file's name. Exit status 1 when the form\n"
        "cannot be generated, cobc is missing (it comes with the Debian package\n"
        "gnucobol3), no scratch directory can be made, the program does not compile\n"
        "(cobc's messages and the generation's warnings are shown) or ends with another\n"
        "status than 0; 2 without a terminal.\n",
    .options = options,
    .run = runTry,
};

} // namespace korvante::cli
