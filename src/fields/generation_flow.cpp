#include "fields/generation_flow.h"

#include <optional>
#include <string>
#include <vector>

#include "fields/field_source_dialog.h"
#include "fields/summary_trial.h"
#include "generation/generation.h"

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

namespace {

// The painter's field source: the dialog, made anew for every pass over the form, in the
// naming mode the last pass left (F10 switches to default names).
class DialogPasses : public GenerationFieldSource {
public:
    DialogPasses(Terminal& terminal, const PaintedForm& state, FieldStore& store,
                 GenerationParameters& params, NamingMode mode)
        : terminal_(terminal), state_(state), store_(store), params_(params), mode_(mode) {}

    FieldSourceProvider& pass() override {
        if (dialog_) mode_ = dialog_->namingMode();
        return dialog_.emplace(terminal_, state_, store_, params_, mode_);
    }
    FileResult failure() const override { return dialog_ ? dialog_->failure() : FileResult(); }

private:
    Terminal& terminal_;
    const PaintedForm& state_;
    FieldStore& store_;
    GenerationParameters& params_;
    NamingMode mode_;
    std::optional<FieldSourceDialog> dialog_;
};

} // namespace

Outcome runGeneration(Terminal& terminal, const PaintedForm& state, FieldStore& store,
                      GenerationParameters& params, NamingMode mode, Dialect chosen) {
    DialogPasses dialog(terminal, state, store, params, mode);
    // With default names nothing is typed, so the records are stored all at once.
    GenerationRequest request(state.current.name, state.screenCopy);
    request.mode = state.mode;
    request.dialect = chosen;
    request.batched = mode == NamingMode::Default;
    const GenerationResult result = generate(request, store, params, dialog);
    std::vector<std::string> failures = result.failures();
    if (result.end != GenerationResult::End::Written) {
        failures.emplace_back(generationEndedText(result.end));
        return showGenerationEnded(terminal, store, failures);
    }
    if (result.program == GenerationResult::Program::SkeletonMissing) {
        // On a line of its own below the form, so that it is read whole.
        terminal.clearFrom({24, 1});
        terminal.consoleWrite(skeletonMissing);
        return {Next::EndRun, std::string(skeletonMissing), 1};
    }

    const Dialect dialect = result.dialect;
    // What stays on screen with the list and its pause: the list of the dialect is longer.
    const std::size_t listLines =
        (dialect == Dialect::Screen ? std::size(screenSummaryLines) : std::size(summaryLines)) +
        (chosen != dialect ? 1 : 0);
    const std::vector<CompileWarning>& warnings = result.warnings;
    appendWarnings(failures, warnings, summaryRoom - listLines);

    terminal.clearFrom({2, 1});
    terminal.clearFrom({3, 1});
    // Failures and warnings stand above the list, so they are on screen during the pause.
    for (const std::string& failure : failures) terminal.consoleWrite(failure);
    if (chosen != dialect) terminal.consoleWrite(reportModeNote);
    if (result.programBuilt())
        showGenerationSummary(terminal, dialect, [&terminal, &params, &warnings] {
            tryGeneratedProgram(terminal, params, warnings);
        });
    else
        showGenerationSummary(terminal, dialect);
    return {Next::MainMenu, {}, 0};
}

} // namespace korvante
