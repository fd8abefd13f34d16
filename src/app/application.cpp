/*
 * Runs the program from banner to main menu, whose outcome it returns; when opening the form
 * library yields EndRun, that outcome is returned and no menu appears.
 */
#include "app/application.h"

#include "app/app_state.h"
#include "app/banner.h"
#include "app/menu_prompt.h"
#include "app/open_library.h"
#include "library/form_store.h"

namespace korvante {

Outcome runApplication(Terminal& terminal, Dialect dialect) {
    terminal.clearScreen();
    runBanner(terminal);
    terminal.clearScreen();
    FormStore forms;
    Outcome opened = openFormLibrary(terminal, forms);
    if (opened.next == Next::EndRun) return opened;
    AppState state;
    state.dialect = dialect;
    return runMainMenu(terminal, forms, state);
}

} // namespace korvante
