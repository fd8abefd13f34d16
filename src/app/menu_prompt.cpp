/*
 * Runs the main menu as a loop: each pass asks for a form name, and the key that ends the entry
 * picks the operation. The answer is an Outcome whose next value decides whether the menu is drawn
 * anew, left standing or ended. The form name and the screen mode live in AppState, so they carry
 * over from one pass to the next.
 */
#include "app/menu_prompt.h"

#include "app/form_dialogs.h"
#include "app/main_menu.h"
#include "app/syntax_example.h"
#include "editor/editor.h"
#include "fields/leave_questions.h"

namespace korvante {

namespace {

Outcome next(Next n) {
    return Outcome{.next = n, .message = {}, .exitStatus = 0};
}

// Answers MenuPrompt so that the new mode name stays visible: it is written into the 19 blanks
// that lead the title row, and a fresh main menu would cover it.
Outcome toggleMode(Terminal& terminal, AppState& state) {
    ScreenMode& mode = state.editor.mode;
    if (mode == ScreenMode::Screen) {
        mode = ScreenMode::Report;
        terminal.show(Pos{1, 2}, "Report Mode");
    } else {
        mode = ScreenMode::Screen;
        terminal.show(Pos{1, 2}, "Screen Mode");
    }
    return next(Next::MenuPrompt);
}

Outcome openEditor(Terminal& terminal, FormStore& forms, AppState& state, bool forDeletion) {
    EditorExit exit =
        runEditor(terminal, forms, state.editor, state.formName, state.editor.mode, forDeletion);
    if (exit != EditorExit::Saved) return next(Next::MainMenu);
    return runLeaveQuestions(terminal, state.editor, state.dialect);
}

} // namespace

Outcome menuPrompt(Terminal& terminal, FormStore& forms, AppState& state) {
    KeyCode key;
    for (;;) {
        state.editor.lineCount = 2;
        state.editor.pickPending = false;
        terminal.show(Pos{12, 5}, "Enter Form Name to Edit");
        key = terminal.accept(Pos{12, 32}, state.formName, EntryStyle::Name);
        if (key == KeyCode::Esc || key == KeyCode::F9) state.formName.assign("E");
        // Enter on a blank name asks again. Other keys go on with a blank name, since F1, F2 and
        // F6 work without one.
        if (key == KeyCode::Enter && state.formName.blank()) continue;
        break;
    }
    if (key == KeyCode::F10 || key == KeyCode::Esc) {
        forms.close();
        return next(Next::EndRun);
    }
    bool deleteMarker = false;
    if (key == KeyCode::F5) {
        deleteMarker = true;
        terminal.show(Pos{14, 5}, "Enter name of screen to delete ");
        // This entry overwrites key, so the switch below acts on the key that ended it and no
        // longer on F5: Enter reaches the default branch and opens the editor with deleteMarker
        // set.
        key = terminal.accept(Pos{14, 40}, state.formName, EntryStyle::Name);
        if (key == KeyCode::Esc || key == KeyCode::F9) return next(Next::MainMenu);
    }
    switch (key) {
    case KeyCode::F3:
        formCopy(terminal, forms, state.formName);
        return next(Next::MainMenu);
    case KeyCode::F1:
        showSyntaxExample(terminal);
        return next(Next::MainMenu);
    case KeyCode::F4:
        formImport(terminal, forms, state.formName);
        return next(Next::MainMenu);
    case KeyCode::F6:
        return toggleMode(terminal, state);
    case KeyCode::F2:
        formList(terminal, forms);
        return next(Next::MenuPrompt);
    default:
        return openEditor(terminal, forms, state, deleteMarker);
    }
}

Outcome runMainMenu(Terminal& terminal, FormStore& forms, AppState& state) {
    Next where = Next::MainMenu;
    for (;;) {
        if (where == Next::MainMenu) showMainMenu(terminal);
        Outcome outcome = menuPrompt(terminal, forms, state);
        if (outcome.next == Next::EndRun) {
            // After F10 or Esc the prompt has closed the library already; this close also covers
            // an EndRun that comes back through openEditor, which closes nothing itself.
            forms.close();
            return outcome;
        }
        where = outcome.next;
    }
}

} // namespace korvante
