#pragma once
// A form generated into a directory with the dialect's sample skeleton, its warnings, and
// FORMOUT9.COB compiled there with cobc -x.

#include <filesystem>
#include <string>
#include <vector>

#include "generation_fixture.h"
#include "generator/compile_checks.h"
#include "generator/copybook_check.h"
#include "generator/program_builder.h"
#include "support/cobc.h"
#include "support/files.h"

namespace korvante::tests {

using test_support::cobcInstalled;

struct CompiledForm {
    std::vector<CompileWarning> warnings;
    std::vector<std::string> failures; // module files and the program build
    bool compiled = false;
    std::string log; // what cobc said
};

// Generates form in screen mode into dir (which must exist), checks it and compiles it.
inline CompiledForm compileForm(const std::filesystem::path& dir, const Form& form,
                                GenerationParameters params, FieldSourceProvider& source,
                                Dialect dialect = Dialect::Classic) {
    CompiledForm out;
    const bool screen = dialect == Dialect::Screen;
    std::filesystem::copy_file(screen ? test_support::screenSkeletonPath()
                                      : test_support::skeletonPath(),
                               dir / std::string(skeletonFileName(dialect)),
                               std::filesystem::copy_options::overwrite_existing);
    RecordingSource settled(source);
    ModuleFiles files(dir.string(), dialect);
    const FormText text = form.text();
    const GenerationEnd end =
        generateModules(text, ScreenMode::Screen, params, settled, files, dialect);
    out.failures = failureTexts(files.close());
    if (end != GenerationEnd::Complete)
        out.failures.emplace_back("the generation did not complete");
    const std::vector<std::string> skeleton = readSkeletonNames(dir.string(), dialect);
    out.warnings = checkCompileAt({ScreenMode::Screen, params, settled.fields(), skeleton, dialect},
                                  dir.string());
    if (!out.failures.empty()) return out;
    const ProgramBuild built = buildProgram(params, dir.string(), dialect);
    if (built.result != ProgramBuild::Result::Built) {
        out.failures.push_back(built.message());
        return out;
    }
    out.log = test_support::compileProgram(dir);
    out.compiled = out.log.empty();
    if (out.compiled) out.log = test_support::readFile(dir / "cobc.log");
    return out;
}

} // namespace korvante::tests
