#include "generation/generation.h"

#include "core/paths.h"
#include "core/pending_file.h"
#include "generator/copybook_check.h"
#include "generator/copybook_writer.h"
#include "generator/program_builder.h"
#include "generator/settled_field.h"

namespace korvante {

namespace {

constexpr std::string_view notBuilt = "FORMOUT9.COB not built: the modules above are incomplete";

std::string skeletonPath(const GenerationRequest& request, Dialect dialect) {
    if (!request.skeleton.empty()) return request.skeleton;
    std::string path = request.directory;
    if (!path.empty() && path.back() != '/') path += '/';
    return path.append(skeletonFileName(dialect));
}

// The passes over the form until one completes or the generation ends short; the batch is
// committed or taken back before it returns.
GenerationResult writeModules(const GenerationRequest& request, FieldStore& store,
                              GenerationParameters& params, GenerationFieldSource& fields,
                              std::vector<SettledField>& settled) {
    GenerationResult r;
    r.dialect = generatedDialect(request.mode, request.dialect);
    const FormText rows = formText(request.lines);
    // The preface the parameter records hold; a field's own preface goes only into its record.
    const Fixed<9> storedPreface = params.workingPreface;
    // With the records batched nothing is typed, so a run that ends midway loses nothing a
    // user gave; such a generation never restarts. Names the user types are stored one
    // answer at a time.
    FieldBatch batch(store);
    if (request.batched) {
        if (FileStatus s = batch.begin(); !s.isOk()) {
            r.end = GenerationResult::End::NoModuleWritten;
            r.failure = store.failure(s);
            return r;
        }
    }
    for (;;) {
        ModuleFiles files(request.directory, r.dialect);
        RecordingSource recorder(fields.pass());
        const GenerationEnd end =
            generateModules(rows, request.mode, params, recorder, files, r.dialect);
        if (end == GenerationEnd::Restart) {
            // The new parameters are stored and every module is written again from the first
            // field, so that all of them agree; the names answered so far are on file.
            params.workingPreface = storedPreface;
            deriveTrimmedPreface(params);
            if (FileStatus s = storeParameters(store, request.form, params); !s.isOk()) {
                r.end = GenerationResult::End::Incomplete;
                r.failure = store.failure(s);
                return r;
            }
            continue;
        }
        if (end == GenerationEnd::Stopped) {
            r.end = GenerationResult::End::Incomplete;
            r.failure = fields.failure();
            r.moduleFailures = failureTexts(files.close());
            return r;
        }
        // Stored before anything is built or claimed. When they cannot be, the modules name
        // default names that are not on file; the next generation with default names creates
        // the same ones again, so they agree with it.
        if (FileStatus s = batch.commit(); !s.isOk()) {
            r.end = GenerationResult::End::Unstored;
            r.failure = store.failure(s);
            r.moduleFailures = failureTexts(files.close());
            return r;
        }
        r.moduleFailures = failureTexts(files.close());
        for (Module m : dialectModules(r.dialect))
            if (!files.failed(m)) r.written.push_back(m);
        settled = recorder.fields();
        return r;
    }
}

// The copybook as a new file: its name only while no file has it.
void writeCopybook(const GenerationRequest& request, const GenerationParameters& params,
                   const std::vector<SettledField>& settled, GenerationResult& r) {
    const std::string name = copybookFileName(params);
    if (name.empty()) {
        r.copybookFailure = "no copylib module named: no copybook to write";
        return;
    }
    PendingFile file(joinPath(request.directory, name));
    FileResult done = file.open();
    if (done.ok()) done = file.write(copybookText(settled, params));
    if (done.ok()) done = file.close(true);
    if (done.ok()) done = file.placeIfNew();
    if (done.ok())
        r.copybook = file.target();
    else
        r.copybookFailure = done.text();
}

} // namespace

FormText formText(const std::array<FormRow, 23>& lines) {
    FormText rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = lines[i + 2].view();
    return rows;
}

std::vector<std::string> GenerationResult::failures() const {
    std::vector<std::string> lines;
    if (end != End::Written) lines.push_back(failure.text());
    lines.insert(lines.end(), moduleFailures.begin(), moduleFailures.end());
    if (program == Program::NotBuilt || program == Program::Failed) lines.push_back(programFailure);
    if (!copybookFailure.empty()) lines.push_back(copybookFailure);
    return lines;
}

GenerationResult generate(const GenerationRequest& request, FieldStore& store,
                          GenerationParameters& params, GenerationFieldSource& fields) {
    std::vector<SettledField> settled;
    GenerationResult r = writeModules(request, store, params, fields, settled);
    store.close();
    if (r.end != GenerationResult::End::Written) return r;

    const bool screen = request.mode == ScreenMode::Screen;
    if (screen && request.writeCopybook) writeCopybook(request, params, settled, r);
    const std::string skeleton = skeletonPath(request, r.dialect);
    if (screen && !r.moduleFailures.empty()) {
        r.program = GenerationResult::Program::NotBuilt;
        r.programFailure = std::string(notBuilt);
    } else if (screen) {
        const ProgramBuild build =
            request.skeleton.empty()
                ? buildProgram(params, request.directory, r.dialect)
                : buildProgramFrom(params, request.directory, skeleton, r.dialect);
        switch (build.result) {
        case ProgramBuild::Result::Built:
            r.program = GenerationResult::Program::Built;
            break;
        case ProgramBuild::Result::SkeletonMissing:
            r.program = GenerationResult::Program::SkeletonMissing;
            r.programFailure = build.message();
            break;
        case ProgramBuild::Result::Failed:
            r.program = GenerationResult::Program::Failed;
            r.programFailure = build.message();
            break;
        }
    }
    const std::vector<std::string> skeletonWords =
        screen ? readSkeletonNamesAt(skeleton) : std::vector<std::string>{};
    r.warnings = checkCompileAt({request.mode, params, settled, skeletonWords, r.dialect},
                                request.compileDirectory.empty() ? request.directory
                                                                 : request.compileDirectory);
    return r;
}

std::string_view generationEndedText(GenerationResult::End end) {
    switch (end) {
    case GenerationResult::End::NoModuleWritten:
        return "Generation ended: no module written";
    case GenerationResult::End::Unstored:
        return "Generation ended: no new field record stored and FORMOUT9.COB not built";
    default:
        return "Generation ended: the modules are incomplete and FORMOUT9.COB is not built";
    }
}

} // namespace korvante
