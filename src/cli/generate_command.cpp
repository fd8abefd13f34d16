// generate: the form's modules and, in screen mode, FORMOUT9.COB, as naming D makes them,
// without a question and without a screen.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/checked.h"
#include "core/dialect.h"
#include "core/file_names.h"
#include "core/install_paths.h"
#include "core/paths.h"
#include "generation/generation.h"
#include "generation/stored_field_source.h"
#include "generator/copybook_check.h"
#include "generator/program_builder.h"

namespace korvante::cli {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view programFile = file_names::program;

// Only screen mode has one. The path serves both to open the file and to show it in messages.
struct Skeleton {
    std::string path;
    std::string origin; // how it was found, for the message
};

// --skeleton, then the dialect's skeleton (FORMIN3 or FORMIN3S) in the working directory, then
// the sample (installed, or the source tree's for the program in its build directory). The
// skeleton's path is shown as given, as the other lines of generate show it.
Checked<Skeleton> chooseSkeleton(const Arguments& args, Dialect dialect) {
    // A file named with --skeleton that is missing ends the search: falling back to another
    // skeleton would build a program the user did not ask for.
    if (auto given = args.value("skeleton")) {
        if (fileExists(*given)) return Skeleton{*given, "given with --skeleton"};
        return FileResult::failure("",
                                   *given + ": no such file (the skeleton given with --skeleton)");
    }
    const std::string name(skeletonFileName(dialect));
    if (fileExists(name)) return Skeleton{name, "of the working directory"};
    // Found from the place of the running program, not the working directory. It is kept in a
    // variable because the failure text below names it too.
    const std::string installed = sampleSkeletonPath(runningExecutable(), name).string();
    if (fileExists(installed)) return Skeleton{installed, "the installed sample"};
    return FileResult::failure("", "no skeleton: no " + name +
                                       " in the working directory and no installed sample at " +
                                       installed + " (--skeleton FILE names one)");
}

// Works in stages: read the arguments, check the form, skeleton and directory, load the parameters
// from FIELDIN.DAT, generate, then report. The order matters, as loading the parameters may
// already create records; a check that needs nothing from FIELDIN.DAT belongs before that store is
// opened.
int runGenerate(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "generate", args);
    if (!name) return exitUsage;
    const ScreenMode mode = args.has("report") ? ScreenMode::Report : ScreenMode::Screen;
    const auto chosen = dialectOperand(console, "generate", args);
    if (!chosen) return exitUsage;
    // Refused as a usage error before any library is opened, since report mode builds no program
    // that could use the copybook.
    if (args.has("write-copybook") && mode == ScreenMode::Report)
        return console.usage("generate", "--write-copybook writes the copybook of the program, "
                                         "which report mode does not build");
    // Depends on the mode as well as the choice, and is used here only to pick the skeleton. The
    // request further down gets the dialect as chosen, not this value.
    const Dialect dialect = generatedDialect(mode, *chosen);
    const std::string directory = args.value("output").value_or(".");

    // Everything that can be found wrong without writing is looked at first.
    FormRecord form;
    {
        // The store lives only in this block; the rest of the run works from the copy in form.
        FormStore forms;
        if (FileResult r = openForms(console, forms, LibraryUse::Read); !r.ok())
            return console.fail(r);
        if (FileResult r = readForm(forms, *name, form); !r.ok()) return console.fail(r);
    }
    // A result of 0 means that no line is too wide. Report mode passes whatever the result, as its
    // lines have 132 columns.
    if (const int wide = lineBeyondScreen(form); wide != 0 && mode == ScreenMode::Screen)
        return console.fail("form " + quoted(*name) + ": line " + std::to_string(wide) +
                            " has text past column 80, which screen mode would cut: --report "
                            "generates it at 132 columns");
    std::optional<Skeleton> skeleton;
    if (mode == ScreenMode::Screen) {
        // In report mode skeleton stays empty, and the steps below take that as the sign that
        // there is no skeleton to check, announce or hand over.
        Checked<Skeleton> chosenSkeleton = chooseSkeleton(args, dialect);
        if (!chosenSkeleton.ok()) return console.fail(chosenSkeleton.failure());
        skeleton = std::move(*chosenSkeleton);
    }
    // With --output a missing directory is made, so this step can change the disk and comes after
    // the form and skeleton have been accepted. Without it the working directory only has to be
    // writable.
    if (FileResult r =
            args.has("output") ? ensureDirectory(directory) : writableDirectory(directory);
        !r.ok())
        return console.fail(r);
    if (skeleton) {
        // The problem comes back as text, and an empty text means there is none.
        if (std::string problem = skeletonSizeProblem(skeleton->path, skeleton->path);
            !problem.empty())
            return console.fail(problem);
    }
    // Sent as a message and not as a data line, so that standard output holds nothing but the list
    // of files written.
    if (skeleton) console.message("skeleton " + skeleton->path + " (" + skeleton->origin + ")");

    // As the painter's D path goes: FIELDIN.DAT, the parameter records (created when new),
    // then every field found or created while the modules are written.
    FieldStore fields;
    if (FileStatus s = fields.open(fieldLibrary); !s.isOk()) return console.fail(fields.failure(s));
    GenerationParameters params;
    // The parameters must be loaded before the copybook check and the field source, which both use
    // them. A failure is told in two lines: what went wrong in the store, then that no module was
    // written.
    if (FileStatus s = loadParameters(fields, *name, params); !s.isOk()) {
        console.message(fields.failure(s).text());
        return console.fail(generationEndedText(GenerationResult::End::NoModuleWritten));
    }
    // This check cannot join the earlier ones, because the copybook's name comes from the
    // parameters just loaded. It still runs before generate, so a refusal here leaves no modules
    // behind.
    if (args.has("write-copybook")) {
        const std::string copybook = copybookFileName(params);
        if (copybook.empty())
            return console.fail("form " + quoted(*name) +
                                " names no copylib module: no copybook to write");
        const std::string path = joinPath(directory, copybook);
        // Looks at the entry itself without following links: a link whose target is missing counts
        // as taken, where a test that follows links would report nothing there.
        if (std::error_code ec; fs::symlink_status(path, ec).type() != fs::file_type::not_found)
            return console.fail(path + ": already exists; --write-copybook never replaces a file");
    }

    // The field records the generation creates are stored in one transaction once the
    // modules are written, all of them or none, as with naming D in the painter.
    StoredFieldSource source(fields, *name, params);
    GenerationRequest request(*name, form.lines);
    request.mode = mode;
    // The user's choice goes in unchanged, next to the mode.
    request.dialect = *chosen;
    request.directory = directory;
    if (skeleton) request.skeleton = skeleton->path;
    request.batched = true;
    request.writeCopybook = args.has("write-copybook");
    const GenerationResult result = generate(request, fields, params, source);
    // A copy that can grow, because a missing skeleton is added to it below.
    std::vector<std::string> failures = result.failures();
    // A generation that did not reach its end prints its failures and the closing text and lists
    // no files. Failures that came with a finished generation are handled further down, after the
    // list.
    if (result.end != GenerationResult::End::Written) {
        for (const std::string& failure : failures) console.message(failure);
        return console.fail(generationEndedText(result.end));
    }

    // One path a line on standard output: the modules in the order of result.written, then the
    // program if it was built, then the copybook. The copybook is printed as the result gives it,
    // without joining the directory.
    for (Module m : result.written) console.dataLine(joinPath(directory, moduleFileName(m)));
    if (result.programBuilt()) console.dataLine(joinPath(directory, programFile));
    if (!result.copybook.empty()) console.dataLine(result.copybook);
    // The interactive run ends at a missing skeleton; here it is one failure among others.
    if (result.program == GenerationResult::Program::SkeletonMissing)
        failures.push_back(skeleton->path + ": no such file");
    for (const std::string& failure : failures) console.message(failure);
    // Warnings only add text. What the compiler will reject is marked "warning: ", the rest "note:
    // ", and neither changes the exit status.
    for (const CompileWarning& warning : result.warnings)
        console.message((warning.rejected() ? "warning: " : "note: ") + warning.text);
    // One failure is enough for exitFailure, even when files were written and listed above, so a
    // script cannot take the list alone as success.
    return console.finish(failures.empty() ? exitSuccess : exitFailure);
}

constexpr Synopsis synopses[] = {
    {"generate NAME", "the modules and FORMOUT9.COB, as naming D makes them"}};

// The long names must match the strings runGenerate asks args for. A 0 in the second place means
// no short letter, and true in the third means the option takes a value, named in the fourth.
constexpr OptionSpec options[] = {
    {"report", 0, false, "", "report mode: 132 columns, no FORMOUT9.COB"},
    {"dialect", 0, true, "NAME", "classic or screen (default: KORVANTE_DIALECT, else classic)"},
    {"skeleton", 0, true, "FILE", "build FORMOUT9.COB from FILE"},
    {"output", 'o', true, "DIR", "write the files into DIR (made when missing)"},
    {"write-copybook", 0, false, "", "write the copylib module's copybook into DIR"}};

} // namespace

// The usage and description texts repeat rules that live in code: the options above, the search
// order of chooseSkeleton, the refusal past column 80 and the copybook that never replaces a file.
// A change to one of those needs a change here too.
const Command generateCommand = {
    .name = "generate",
    .usage = "korvante [-C DIR] generate NAME [--report] [--dialect classic|screen]\n"
             "                  [--skeleton FILE] [-o DIR] [--write-copybook]",
    .synopses = synopses,
    .description =
        "Generates the form as naming D does, without questions: the stored field names\n"
        "and parameters, or the defaults, created as D creates them. Writes the modules\n"
        "(eight, nine in the screen dialect) and, in screen mode, FORMOUT9.COB built from\n"
        "the skeleton: FILE, else the dialect's skeleton (FORMIN3, or FORMIN3S for the\n"
        "screen dialect) of the working directory, else the installed sample (a line on\n"
        "standard error says which). Lists the files written on standard output; what\n"
        "the compiler will reject goes to standard error as warnings, fields the screen\n"
        "dialect shows as text as notes. A form with text past column 80 (lines 3 to 22)\n"
        "is refused without --report, which screen mode would cut. With a copylib module\n"
        "named, its copybook is looked for where cobc looks (DIR, COB_COPY_DIR, COBCPY,\n"
        "cobc's own directory) and checked against the names the program uses;\n"
        "--write-copybook writes it into DIR first: the record layout the program\n"
        "declares itself without a copylib, with the FD when it is said to be in the\n"
        "copylib, never over a file. Exit status 1 when anything failed.\n",
    .options = options,
    .run = runGenerate,
};

} // namespace korvante::cli
