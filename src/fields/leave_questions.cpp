/*
 * Asks the questions that lead to a generation as a small state machine, with the field file
 * opened once beforehand and handed down to the later steps. Going back only sets an earlier step,
 * and the loop then asks that question again. The loop ends only by a return: a No to the format
 * question, a failure with the parameter records, or the outcome of the generation.
 */
#include "fields/leave_questions.h"

#include "fields/format_dialog.h"
#include "fields/generation_flow.h"
#include "fields/parameters_dialog.h"
#include "fields/print_dialog.h"
#include "library/field_store.h"

namespace korvante {

namespace {
enum class Step {
    Print,
    Format,
    Naming
};

Outcome unusableFieldFile(const FieldStore& store, FileStatus status) {
    // The store's own description comes first; the bare status is used only when it has none.
    std::string message = store.lastFailure().text();
    if (message.empty()) message = "FIELDIN.DAT cannot be used: file status " + status.text();
    return {Next::EndRun, message, 1};
}

// The parameter records could not be loaded or stored: no module is touched.
Outcome notGenerated(Terminal& terminal, FieldStore& store, FileStatus status) {
    // The failure text is built before the call, thus before showGenerationEnded closes the store.
    return showGenerationEnded(
        terminal, store, {store.failure(status).text(), "Generation ended: no module written"});
}
} // namespace

Outcome runLeaveQuestions(Terminal& terminal, const PaintedForm& state, Dialect dialect) {
    FieldStore store;
    FileStatus status = store.open();
    if (!status.isOk()) return unusableFieldFile(store, status);

    Step step = Step::Print;
    for (;;) {
        switch (step) {
        case Step::Print:
            printDialog(terminal, state.screenCopy, state.lineCount);
            step = Step::Format;
            break;
        case Step::Format:
            switch (askFormat(terminal)) {
            case FormatChoice::Back:
                step = Step::Print;
                break;
            case FormatChoice::No:
                store.close();
                return {Next::MainMenu, {}, 0};
            case FormatChoice::Yes:
                step = Step::Naming;
                break;
            }
            break;
        case Step::Naming: {
            NamingChoice naming = askNaming(terminal);
            if (naming.back) {
                step = Step::Format;
                break;
            }
            // The parameter records exist from here on, even if the user goes no further.
            GenerationParameters params;
            if (FileStatus s = loadParameters(store, state.current.name, params); !s.isOk())
                return notGenerated(terminal, store, s);
            if (naming.mode == NamingMode::Enter) {
                // This break leaves only the switch: step is still Naming, so the naming question
                // comes up again. The edited values are dropped, because params is loaded afresh
                // on the next round. With default names this block is skipped and the loaded
                // values are used as they are.
                if (runParametersDialog(terminal, params) == ParametersExit::BackToNaming) break;
                if (FileStatus s = storeParameters(store, state.current.name, params); !s.isOk())
                    return notGenerated(terminal, store, s);
            }
            return runGeneration(terminal, state, store, params, naming.mode, dialect);
        }
        }
    }
}

} // namespace korvante
