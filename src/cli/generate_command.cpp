// generate: the form's modules and, in screen mode, FORMOUT9.COB, as naming D makes them,
// without a question and without a screen.

#include <array>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/dialect.h"
#include "core/install_paths.h"
#include "fields/stored_field_source.h"
#include "generator/compile_checks.h"
#include "generator/generation_driver.h"
#include "generator/program_builder.h"

namespace korvante::cli {

namespace {

constexpr std::string_view programFile = "FORMOUT9.COB";

struct Skeleton {
    std::string path;
    std::string origin; // how it was found, for the message
};

// --skeleton, then the dialect's skeleton (FORMIN3 or FORMIN3S) in the working directory, then
// the sample (installed, or the source tree's for the program in its build directory); nothing
// after the message when none is there.
std::optional<Skeleton> chooseSkeleton(Console& console, const Arguments& args, Dialect dialect) {
    if (auto given = args.value("skeleton")) {
        if (fileExists(*given)) return Skeleton{*given, "given with --skeleton"};
        console.message(*given + ": no such file (the skeleton given with --skeleton)");
        return std::nullopt;
    }
    const std::string name(skeletonFileName(dialect));
    if (fileExists(name)) return Skeleton{name, "of the working directory"};
    const std::string installed = sampleSkeletonPath(runningExecutable(), name).string();
    if (fileExists(installed)) return Skeleton{installed, "the installed sample"};
    console.message("no skeleton: no " + name +
                    " in the working directory and no installed sample at " + installed +
                    " (--skeleton FILE names one)");
    return std::nullopt;
}

int runGenerate(Console& console, const Arguments& args) {
    const auto name = nameOperand(console, "generate", args);
    if (!name) return exitUsage;
    const ScreenMode mode = args.has("report") ? ScreenMode::Report : ScreenMode::Screen;
    Dialect chosen = Dialect::Classic;
    if (auto d = args.value("dialect")) {
        const auto parsed = parseDialect(*d);
        if (!parsed) return console.usage("generate", "--dialect takes classic or screen");
        chosen = *parsed;
    }
    // A report-mode generation is classic in either dialect: it has no screen to write.
    const Dialect dialect = mode == ScreenMode::Screen ? chosen : Dialect::Classic;
    const std::string directory = args.value("output").value_or(".");

    // Everything that can be found wrong without writing is looked at first.
    FormRecord form;
    {
        FormStore forms;
        if (!openForms(console, forms)) return exitFailure;
        if (!readForm(console, forms, *name, form)) return exitFailure;
    }
    std::optional<Skeleton> skeleton;
    if (mode == ScreenMode::Screen) {
        skeleton = chooseSkeleton(console, args, dialect);
        if (!skeleton) return exitFailure;
    }
    if (std::string problem =
            args.has("output") ? ensureDirectory(directory) : writableDirectory(directory);
        !problem.empty())
        return console.fail(problem);
    if (skeleton) console.message("skeleton " + skeleton->path + " (" + skeleton->origin + ")");

    // As the painter's D path goes: FIELDIN.DAT, the parameter records (created when new),
    // then every field found or created while the modules are written.
    FieldStore fields;
    if (FileStatus s = fields.open(fieldLibrary); !s.isOk())
        return console.fail(fields.failureText(s));
    GenerationParameters params;
    if (FileStatus s = loadParameters(fields, *name, params); !s.isOk()) {
        console.message(fields.failureText(s));
        return console.fail("generation ended: no module written");
    }

    // The field records the generation creates are stored in one transaction once the
    // modules are written, all of them or none, as with naming D in the painter.
    FieldBatch batch(fields);
    if (FileStatus s = batch.begin(); !s.isOk()) {
        console.message(fields.failureText(s));
        return console.fail("generation ended: no module written");
    }

    FormText rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = form.lines[i + 2].view();
    std::vector<std::string> failures;
    ModuleFiles files(directory, dialect);
    StoredFieldSource source(fields, *name, params);
    RecordingSource recorder(source);
    const GenerationEnd end = generateModules(rows, mode, params, recorder, files, dialect);
    if (end != GenerationEnd::Complete) {
        console.message(source.failure());
        for (const std::string& failure : files.close()) console.message(failure);
        return console.fail("generation ended: the modules are incomplete and " +
                            std::string(programFile) + " is not built");
    }
    if (FileStatus s = batch.commit(); !s.isOk()) {
        console.message(fields.failureText(s));
        for (const std::string& failure : files.close()) console.message(failure);
        return console.fail("generation ended: no new field record stored and " +
                            std::string(programFile) + " not built");
    }
    fields.close();
    for (std::string& failure : files.close()) failures.push_back(std::move(failure));

    // The modules that were written whole.
    std::vector<std::string> written;
    for (Module m : dialectModules(dialect)) {
        const std::string_view module = moduleFileName(m);
        bool failed = false;
        for (const std::string& failure : failures)
            failed = failed || failure.starts_with(std::string(module) + ": ");
        if (!failed) written.push_back(pathIn(directory, module));
    }
    if (skeleton && !failures.empty()) {
        // A program assembled from incomplete modules would replace a good FORMOUT9.COB.
        failures.push_back(std::string(programFile) +
                           " not built: the modules above are incomplete");
    } else if (skeleton) {
        const ProgramBuild build = buildProgramFrom(params, directory, skeleton->path, dialect);
        if (build.result == ProgramBuild::Result::Built)
            written.push_back(pathIn(directory, programFile));
        else if (build.result == ProgramBuild::Result::SkeletonMissing)
            failures.push_back(skeleton->path + ": no such file");
        else
            failures.push_back(build.message);
    }

    for (const std::string& path : written) console.dataLine(path);
    for (const std::string& failure : failures) console.message(failure);
    const std::vector<std::string> skeletonNames =
        skeleton ? readSkeletonNamesAt(skeleton->path) : std::vector<std::string>{};
    for (const CompileWarning& warning :
         checkCompile({rows, mode, params, recorder.fields(), skeletonNames, dialect}))
        console.message((warning.rejected() ? "warning: " : "note: ") + warning.text);
    return console.finish(failures.empty() ? exitSuccess : exitFailure);
}

constexpr Synopsis synopses[] = {
    {"generate NAME", "the modules and FORMOUT9.COB, as naming D makes them"}};

constexpr OptionSpec options[] = {
    {"report", 0, false, "", "report mode: 132 columns, no FORMOUT9.COB"},
    {"dialect", 0, true, "NAME", "classic (the default) or screen (a SCREEN SECTION)"},
    {"skeleton", 0, true, "FILE", "build FORMOUT9.COB from FILE"},
    {"output", 'o', true, "DIR", "write the files into DIR (made when missing)"}};

} // namespace

const Command generateCommand = {
    .name = "generate",
    .usage = "korvante [-C DIR] generate NAME [--report] [--dialect classic|screen]\n"
             "                  [--skeleton FILE] [-o DIR]",
    .synopses = synopses,
    .description =
        "Generates the form as naming D does, without questions: the stored field names\n"
        "and parameters, or the defaults, created as D creates them. Writes the modules\n"
        "(eight, nine in the screen dialect) and, in screen mode, FORMOUT9.COB built from\n"
        "the skeleton: FILE, else the dialect's skeleton (FORMIN3, or FORMIN3S for the\n"
        "screen dialect) of the working directory, else the installed sample (a line on\n"
        "standard error says which). Lists the files written on standard output; what\n"
        "the compiler will reject goes to standard error as warnings, fields the screen\n"
        "dialect shows as text as notes. Exit status 1 when anything failed.\n",
    .options = options,
    .run = runGenerate,
};

} // namespace korvante::cli
