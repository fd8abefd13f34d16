#pragma once
// The two library files of the working directory as the subcommands open them.

#include <string>

#include "cli/console.h"
#include "core/file_names.h"
#include "core/file_result.h"
#include "library/field_store.h"
#include "library/form_store.h"

namespace korvante::cli {

inline const std::string formLibrary{file_names::formLibrary};
inline const std::string fieldLibrary{file_names::fieldLibrary};

// What a subcommand does with a library: a command that only reads it works wherever the
// files can be read, also where the user may not write them.
enum class LibraryUse {
    Read,
    Write
};

// Opens FORMIN.DAT; a missing library is a failure like any other (nothing is created). A
// change of a form and its records that a crash cut short is settled first (settleUnits,
// which warns on console when it cannot).
FileResult openForms(Console& console, FormStore& forms, LibraryUse use);

// Settles what a form change cut short left in FIELDIN.DAT (library/form_unit.h), where the
// user may write both files; a failure is a warning, and the next run tries again.
void settleUnits(Console& console);

// Opens FIELDIN.DAT for reading when it exists. opened tells whether it is open (a missing
// file is no failure).
FileResult openFieldsIfAny(FieldStore& fields, bool& opened);

// The form of that name into form; a failure when it is not on file or the read failed.
FileResult readForm(FormStore& forms, const FormName& name, FormRecord& form);
// The result of status, from an operation on the form of that name: "no form named ..." when
// FORMIN.DAT has none.
FileResult formResult(FormStore& forms, const FormName& name, FileStatus status);

// The first generated line (3 to 22) of the form with text past column 80, which a generation
// in screen mode would cut; 0 when there is none.
int lineBeyondScreen(const FormRecord& form);

// A form name as messages quote it.
std::string quoted(const FormName& name);

bool fileExists(const std::string& path);

} // namespace korvante::cli
