#pragma once
// A form generated into a directory with the sample skeleton, its warnings, and
// FORMOUT9.COB compiled there with cobc -x.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generation_fixture.h"
#include "generator/compile_checks.h"
#include "generator/program_builder.h"
#include "support/files.h"

namespace korvante::testing {

inline bool cobcInstalled() {
    return std::system("cobc --version >/dev/null 2>&1") == 0;
}

struct CompiledForm {
    std::vector<CompileWarning> warnings;
    std::vector<std::string> failures; // module files and the program build
    bool compiled = false;
    std::string log; // what cobc said
};

// Generates form in screen mode into dir (which must exist), checks it and compiles it.
inline CompiledForm compileForm(const std::filesystem::path& dir, const Form& form,
                                GenerationParameters params, FieldSourceProvider& source) {
    CompiledForm out;
    std::filesystem::copy_file(test_support::skeletonPath(), dir / "FORMIN3",
                               std::filesystem::copy_options::overwrite_existing);
    RecordingSource settled(source);
    ModuleFiles files(dir.string());
    const FormText text = form.text();
    generateModules(text, ScreenMode::Screen, params, settled, files);
    out.failures = files.close();
    const std::vector<std::string> skeleton = readSkeletonNames(dir.string());
    out.warnings = checkCompile({text, ScreenMode::Screen, params, settled.fields(), skeleton});
    if (!out.failures.empty()) return out;
    const ProgramBuild built = buildProgram(params, dir.string());
    if (built.result != ProgramBuild::Result::Built) {
        out.failures.push_back(built.message);
        return out;
    }
    const std::string command = "cd '" + dir.string() + "' && cobc -x FORMOUT9.COB >cobc.log 2>&1";
    out.compiled = std::system(command.c_str()) == 0;
    out.log = test_support::readFile(dir / "cobc.log");
    return out;
}

} // namespace korvante::testing
