/*
 * Carries out a try: reads the form and its parameters, builds the program in a scratch directory,
 * runs it there and turns the outcome into an exit status. runTry checks the arguments and the
 * terminal, then tryForm does the reading and checking that needs no scratch directory and hands
 * generateInScratch to runTrial as a callback. One ReadForm, made in tryForm, carries the field
 * library through to the generation. A signal that stopped the trial travels back in TryEnd, so
 * that runTry ends by it only after runTrial has returned.
 */
#include "cli/try_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/command.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "core/install_paths.h"
#include "core/stop_request.h"
#include "generation/generation.h"
#include "generation/read_only_field_source.h"
#include "generator/program_builder.h"
#include "library/field_store.h"
#include "library/form_store.h"
#include "trial/child_process.h"
#include "trial/trial_steps.h"

namespace korvante::cli {

namespace fs = std::filesystem;

namespace {

// The form and its parameters, read before anything is made; FIELDIN.DAT stays open (when it
// is there) for the field records of the generation.
struct ReadForm {
    FormRecord form;
    GenerationParameters params;
    // generateInScratch hands this same store to the generation, so the ReadForm has to live until
    // the trial is over.
    FieldStore fields;
};

// The form from FORMIN.DAT.
FileResult readStoredForm(Console& console, const FormName& name, FormRecord& form) {
    FormStore forms;
    if (FileResult r = openForms(console, forms, LibraryUse::Read); !r.ok()) return r;
    return readForm(forms, name, form);
}

// The form's parameters; FIELDIN.DAT is opened only when it is there, and only read: a try
// never makes or changes it.
FileResult readFormParameters(const FormName& name, ReadForm& read) {
    // A missing library is let through as an ordinary case, while any other bad status ends the
    // try here. readParameters is called in both cases.
    if (FileStatus s = read.fields.openForReading(fieldLibrary);
        !s.isOk() && !(s == FileStatus::missing()))
        return read.fields.failure(s);
    if (FileStatus s = readParameters(read.fields, name, read.params); !s.isOk())
        return read.fields.failure(s);
    return FileResult::done();
}

// The trial told on standard error, as every subcommand's messages.
class ConsoleReport : public TrialReport {
public:
    explicit ConsoleReport(Console& console) : console_(console) {}
    void message(const std::string& line) override { console_.message(line); }
    void compilerOutput(const std::string& text) override {
        // Written with fputs, not as a format, so a percent sign in the compiler's text comes out
        // as it is.
        std::fputs(text.c_str(), console_.err());
    }
    void warning(const std::string& text) override {
        std::fprintf(console_.err(), "  %s\n", text.c_str());
        std::fflush(console_.err());
    }

private:
    Console& console_;
};

// The skeleton copied into the scratch directory, the form generated there as naming D does;
// nothing after the message when FORMOUT9.COB is not built.
std::optional<TrialProgram> generateInScratch(const TryOptions& o, ReadForm& read,
                                              const fs::path& skeleton, const std::string& scratch,
                                              TrialReport& report) {
    std::error_code ec;
    // This overload reports through ec instead of throwing, and without options it refuses to
    // overwrite an existing file. The copy takes the dialect's own skeleton name, whatever the
    // file given with --skeleton is called.
    fs::copy_file(skeleton, fs::path(scratch) / skeletonFileName(o.dialect), ec);
    if (ec) {
        report.message("cannot copy " + skeleton.string() + ": " + ec.message());
        return std::nullopt;
    }
    GenerationParameters& params = read.params;
    ReadOnlyFieldSource source(read.fields, o.form, params);
    GenerationRequest request(o.form, read.form.lines);
    request.dialect = o.dialect;
    request.directory = scratch;
    // The program is compiled as if in the working directory, with its copybooks.
    request.compileDirectory = fs::current_path(ec).string();
    const GenerationResult generated = generate(request, read.fields, params, source);
    // Three outcomes are refused in turn: a generation that did not end as Written, one with
    // module failures, and one whose program was not built. Each is reported before the empty
    // result leaves runTrial without a program.
    if (generated.end != GenerationResult::End::Written) {
        report.message(generated.failure.text());
        return std::nullopt;
    }
    // Every module failure is told before giving up, not just the first.
    for (const std::string& f : generated.moduleFailures) report.message(f);
    if (!generated.moduleFailures.empty()) return std::nullopt;
    if (!generated.programBuilt()) {
        report.message(generated.programFailure);
        return std::nullopt;
    }
    // The trial gets the same compile directory as the request, so generating and compiling agree
    // on where the copybooks are.
    TrialProgram program{std::string(params.dataFileName.view()), {}, request.compileDirectory};
    for (const CompileWarning& w : generated.warnings) program.warnings.push_back(w.text);
    return program;
}

} // namespace

TryEnd tryForm(Console& console, const TryOptions& options) {
    ReadForm read;
    // Up to the call of runTrial no scratch directory has been asked for, so the early returns
    // have nothing to remove. Their signal is 0, which makes runTry return the status in the
    // ordinary way.
    if (FileResult r = readStoredForm(console, options.form, read.form); !r.ok())
        return {console.fail(r), 0};
    if (const int wide = lineBeyondScreen(read.form); wide != 0)
        return {console.fail("form " + quoted(options.form) + ": line " + std::to_string(wide) +
                             " has text past column 80, which screen mode would cut; report "
                             "mode builds no program to try"),
                0};
    if (FileResult r = readFormParameters(options.form, read); !r.ok()) return {console.fail(r), 0};
    // The sample is sought from the place of the running executable, not from the working
    // directory. A FILE given is used as written, so a relative one counts from the working
    // directory.
    const fs::path skeleton =
        options.skeleton.empty()
            ? sampleSkeletonPath(runningExecutable(), skeletonFileName(options.dialect))
            : fs::path(options.skeleton);
    // Checked before the trial starts, so a mistyped FILE is told without a scratch directory
    // being made for it.
    if (!fileExists(skeleton.string())) {
        console.message(skeleton.string() + ": no such file (" +
                        (options.skeleton.empty() ? "the sample skeleton" : "the skeleton given") +
                        ")");
        return {exitFailure, 0};
    }

    ConsoleReport report(console);
    // The callback captures these locals by reference, so it must be called before runTrial
    // returns and not be kept for later.
    const TrialEnd end = runTrial(
        [&](const std::string& scratch, TrialReport& r) {
            return generateInScratch(options, read, skeleton, scratch, r);
        },
        report, options.keep);
    // Looked at first, so a stopped try prints no closing message. Signal 15 gives status 143 with
    // signal 15, and the nonzero signal makes runTry call endBySignal.
    if (end.result == TrialEnd::Result::Stopped) return {128 + end.signal, end.signal};
    // Without a scratch path there is no directory to name, so the closing message is left out.
    if (end.scratch.empty()) return {exitFailure, 0};
    console.message("tried " + commandLineName(options.form) + " in " + end.scratch +
                    (options.keep ? "; kept" : "; removed"));
    switch (end.result) {
    case TrialEnd::Result::Ran:
        return {exitSuccess, 0};
    // Signal 2 gives status 130, but the signal member stays 0, so runTry returns the status
    // instead of ending by the signal.
    case TrialEnd::Result::Interrupted:
        // Ended with Ctrl-C, as the user chose: the status a shell gives an interrupted
        // command, and nothing more to say.
        return {128 + end.signal, 0};
    default:
        return {exitFailure, 0};
    }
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
    const auto dialect = dialectOperand(console, "try", args);
    if (!dialect) return exitUsage;
    options.dialect = *dialect;
    // An absent option becomes the empty string, which tryForm reads as a wish for the sample
    // skeleton.
    options.skeleton = args.value("skeleton").value_or("");
    options.keep = args.has("keep");
    // Standard error is not tested, so the messages can be redirected while the program keeps the
    // terminal.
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

// The third member is true for the options that take a value. Although refused, report is listed
// here so that runTry can answer it with its own reason.
constexpr OptionSpec options[] = {
    {"dialect", 0, true, "DIALECT", "classic or screen (default: KORVANTE_DIALECT, else classic)"},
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
