#pragma once
// The library operations started from the main menu.

#include "library/form_store.h"
#include "terminal/terminal.h"

namespace korvante {

// F2: the names in key order in columns from line 14; returns to the menu prompt.
void formList(Terminal& terminal, FormStore& forms);
// F3: copy a form under a new name; name is the menu's form-name item.
void formCopy(Terminal& terminal, FormStore& forms, FormName& name);
// F4: create or replace a form from a text file.
void formImport(Terminal& terminal, FormStore& forms, FormName& name);

} // namespace korvante
