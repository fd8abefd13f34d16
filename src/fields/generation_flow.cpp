#include "fields/generation_flow.h"

#include <string>
#include <vector>

#include "fields/field_source_dialog.h"
#include "generator/compile_checks.h"
#include "generator/generation_driver.h"
#include "generator/program_builder.h"

namespace korvante {

namespace {
constexpr std::string_view summaryLines[] = {
    " ",
    "    FORMOUT  ---  Working Storage layout of Screen",
    "    FORMOUT1 ---  Set up compare tables",
    "    FORMOUT2 ---  Move file data to compare fields",
    "    FORMOUT3 ---  Initialize File names",
    "    FORMOUT4 ---  Move File names to Screen names",
    "    FORMOUT6 ---  Display Complete Screen",
    "    FORMOUT7 ---  Accept Char & Accept Numeric",
    "    FORMOUT8 ---  File Layout",
    "    FORMOUT9 ---  Complete Program",
};
constexpr std::string_view skeletonMissing = "ERROR ON OPEN FORMIN2";
// Lines above the list that stay on screen with the list and its pause.
constexpr std::size_t problemLines = 12;

// The warnings after the failures, as many as fit; the last line then counts the rest.
void appendWarnings(std::vector<std::string>& lines, const std::vector<CompileWarning>& warnings) {
    const std::size_t room = problemLines > lines.size() ? problemLines - lines.size() : 1;
    const std::size_t shown = warnings.size() <= room ? warnings.size() : room - 1;
    for (std::size_t i = 0; i < shown; ++i) lines.push_back(warnings[i].text);
    if (shown < warnings.size())
        lines.push_back("... and " + std::to_string(warnings.size() - shown) +
                        " more problems the compiler will reject");
}
} // namespace

void showGenerationSummary(Terminal& terminal) {
    for (std::string_view line : summaryLines) terminal.consoleWrite(line);
    terminal.consoleReadLine(1);
}

Outcome runGeneration(Terminal& terminal, const EditorState& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode) {
    FormText rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = state.screenCopy[i + 2].view();

    ModuleFiles files(".");
    FieldSourceDialog dialog(terminal, state, store, params, mode);
    RecordingSource settled(dialog);
    generateModules(rows, state.mode, params, settled, files);
    store.close();
    std::vector<std::string> failures = files.close();

    if (state.mode == ScreenMode::Screen && !failures.empty()) {
        // A program assembled from incomplete modules would replace a good FORMOUT9.COB.
        failures.push_back("FORMOUT9.COB not built: the modules above are incomplete");
    } else if (state.mode == ScreenMode::Screen) {
        ProgramBuild build = buildProgram(params, ".");
        if (build.result == ProgramBuild::Result::SkeletonMissing) {
            // On a line of its own below the form, so that it is read whole.
            terminal.clearFrom({24, 1});
            terminal.consoleWrite(skeletonMissing);
            return {Next::EndRun, std::string(skeletonMissing), 1};
        }
        if (build.result == ProgramBuild::Result::Failed) failures.push_back(build.message);
    }

    const std::vector<std::string> skeleton =
        state.mode == ScreenMode::Screen ? readSkeletonNames(".") : std::vector<std::string>{};
    appendWarnings(failures, checkCompile({rows, state.mode, params, settled.fields(), skeleton}));

    terminal.clearFrom({2, 1});
    terminal.clearFrom({3, 1});
    // Failures and warnings stand above the list, so they are on screen during the pause.
    for (const std::string& failure : failures) terminal.consoleWrite(failure);
    showGenerationSummary(terminal);
    return {Next::MainMenu, {}, 0};
}

} // namespace korvante
