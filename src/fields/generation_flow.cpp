#include "fields/generation_flow.h"

#include <string>
#include <vector>

#include "fields/field_source_dialog.h"
#include "fields/summary_trial.h"
#include "generator/compile_checks.h"
#include "generator/copybook_check.h"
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
// The screen dialect's list, with the dialect named on the line before it.
constexpr std::string_view screenSummaryLines[] = {
    " ",
    "    Screen dialect: the form through a GnuCOBOL SCREEN SECTION",
    "    FORMOUT  ---  Working Storage of fields shown only",
    "    FORMOUT1 ---  Set up compare tables",
    "    FORMOUT2 ---  Move file data to compare fields",
    "    FORMOUT3 ---  Initialize File names",
    "    FORMOUT4 ---  Clear fields shown only",
    "    FORMOUT5 ---  Screen Section",
    "    FORMOUT6 ---  Display Complete Screen",
    "    FORMOUT7 ---  Accept Screen Fields",
    "    FORMOUT8 ---  File Layout",
    "    FORMOUT9 ---  Complete Program (skeleton FORMIN3S)",
};
constexpr std::string_view reportModeNote =
    "    Report mode: the classic modules; the screen dialect writes screens only";
constexpr std::string_view skeletonMissing = "ERROR ON OPEN FORMIN2";
constexpr std::string_view endedIncomplete =
    "Generation ended: the modules are incomplete and FORMOUT9.COB is not built";
constexpr std::string_view endedBeforeModules = "Generation ended: no module written";
constexpr std::string_view endedUnstored =
    "Generation ended: no new field record stored and FORMOUT9.COB not built";
// Lines 3 to 24 hold the lines above the list and the list; the pause waits on line 25.
constexpr std::size_t summaryRoom = 22;
// The pause line when the program just built can be tried; the cursor waits after it.
constexpr std::string_view tryPrompt =
    "    F5 tries the program just generated; Enter returns to the menu ";

// The warnings after the failures, as many as fit in problemLines; the last line then counts
// the rest.
void appendWarnings(std::vector<std::string>& lines, const std::vector<CompileWarning>& warnings,
                    std::size_t problemLines) {
    const std::size_t room = problemLines > lines.size() ? problemLines - lines.size() : 1;
    const std::size_t shown = warnings.size() <= room ? warnings.size() : room - 1;
    for (std::size_t i = 0; i < shown; ++i) lines.push_back(warnings[i].text);
    if (shown < warnings.size())
        lines.push_back(moreWarningsLine(std::span(warnings).subspan(shown)));
}
} // namespace

void showGenerationSummary(Terminal& terminal, Dialect dialect,
                           const std::function<void()>& tryProgram) {
    if (dialect == Dialect::Screen)
        for (std::string_view line : screenSummaryLines) terminal.consoleWrite(line);
    else
        for (std::string_view line : summaryLines) terminal.consoleWrite(line);
    if (!tryProgram) {
        terminal.consoleReadLine(1);
        return;
    }
    terminal.show(tryPrompt);
    terminal.consoleReadLine(1, {tryKey, tryProgram});
}

Outcome showGenerationEnded(Terminal& terminal, FieldStore& store,
                            const std::vector<std::string>& lines) {
    store.close();
    terminal.clearFrom({2, 1});
    terminal.clearFrom({3, 1});
    for (const std::string& line : lines) terminal.consoleWrite(line);
    terminal.consoleReadLine(1);
    return {Next::MainMenu, {}, 0};
}

Outcome runGeneration(Terminal& terminal, const PaintedForm& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode, Dialect chosen) {
    // A report-mode form has no screen to write in the screen dialect.
    const Dialect dialect = state.mode == ScreenMode::Screen ? chosen : Dialect::Classic;
    FormText rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = state.screenCopy[i + 2].view();

    // The preface the parameter records hold; a field's own preface goes only into its record.
    const Fixed<9> storedPreface = params.workingPreface;
    std::vector<std::string> failures;
    std::vector<FieldSource> settledFields;
    // With default names nothing is typed, so a run that ends midway loses nothing a user
    // gave: the records this generation creates are stored in one transaction once the
    // modules are written, all of them or none. Such a generation never restarts. Names the
    // user types are stored one answer at a time.
    FieldBatch batch(store);
    if (mode == NamingMode::Default)
        if (FileStatus s = batch.begin(); !s.isOk())
            return showGenerationEnded(terminal, store,
                                       {store.failureText(s), std::string(endedBeforeModules)});
    for (;;) {
        ModuleFiles files(".", dialect);
        FieldSourceDialog dialog(terminal, state, store, params, mode);
        RecordingSource recorder(dialog);
        const GenerationEnd end =
            generateModules(rows, state.mode, params, recorder, files, dialect);
        if (end == GenerationEnd::Restart) {
            // The new parameters are stored and every module is written again from the first
            // field, so that all of them agree; the names answered so far are on file and
            // are offered again.
            mode = dialog.namingMode();
            params.workingPreface = storedPreface;
            deriveTrimmedPreface(params);
            if (FileStatus s = storeParameters(store, state.current.name, params); !s.isOk())
                return showGenerationEnded(terminal, store,
                                           {store.failureText(s), std::string(endedIncomplete)});
            continue;
        }
        // Ended short of the program: the failure, those of the module files, how it ended.
        auto endShort = [&](std::string failure, std::string_view how) {
            failures.push_back(std::move(failure));
            for (std::string& f : files.close()) failures.push_back(std::move(f));
            failures.emplace_back(how);
            return showGenerationEnded(terminal, store, failures);
        };
        if (end == GenerationEnd::Stopped) return endShort(dialog.failure(), endedIncomplete);
        // Stored before anything is built or claimed. When they cannot be, the modules name
        // default names that are not on file; the next generation with default names creates
        // the same ones again, so they agree with it.
        if (FileStatus s = batch.commit(); !s.isOk())
            return endShort(store.failureText(s), endedUnstored);
        store.close();
        failures = files.close();
        settledFields = recorder.fields();
        break;
    }

    bool programBuilt = false;
    if (state.mode == ScreenMode::Screen && !failures.empty()) {
        // A program assembled from incomplete modules would replace a good FORMOUT9.COB.
        failures.push_back("FORMOUT9.COB not built: the modules above are incomplete");
    } else if (state.mode == ScreenMode::Screen) {
        ProgramBuild build = buildProgram(params, ".", dialect);
        if (build.result == ProgramBuild::Result::SkeletonMissing) {
            // On a line of its own below the form, so that it is read whole.
            terminal.clearFrom({24, 1});
            terminal.consoleWrite(skeletonMissing);
            return {Next::EndRun, std::string(skeletonMissing), 1};
        }
        if (build.result == ProgramBuild::Result::Failed)
            failures.push_back(build.message);
        else
            programBuilt = true;
    }

    const std::vector<std::string> skeleton = state.mode == ScreenMode::Screen
                                                  ? readSkeletonNames(".", dialect)
                                                  : std::vector<std::string>{};
    // What stays on screen with the list and its pause: the list of the dialect is longer.
    const std::size_t listLines =
        (dialect == Dialect::Screen ? std::size(screenSummaryLines) : std::size(summaryLines)) +
        (chosen != dialect ? 1 : 0);
    const std::vector<CompileWarning> warnings =
        checkCompileAt({rows, state.mode, params, settledFields, skeleton, dialect}, ".");
    appendWarnings(failures, warnings, summaryRoom - listLines);

    terminal.clearFrom({2, 1});
    terminal.clearFrom({3, 1});
    // Failures and warnings stand above the list, so they are on screen during the pause.
    for (const std::string& failure : failures) terminal.consoleWrite(failure);
    if (chosen != dialect) terminal.consoleWrite(reportModeNote);
    if (programBuilt)
        showGenerationSummary(terminal, dialect, [&terminal, &params, &warnings] {
            tryGeneratedProgram(terminal, params, warnings);
        });
    else
        showGenerationSummary(terminal, dialect);
    return {Next::MainMenu, {}, 0};
}

} // namespace korvante
