#pragma once
// try NAME: the form generated as naming D does, into a scratch directory of its own with the
// sample skeleton of the dialect, compiled with cobc -x and run there on this terminal, in
// one step. The working directory is only read: FORMIN.DAT, FIELDIN.DAT when it is there,
// nothing else.

#include <string>

#include "cli/console.h"
#include "core/dialect.h"
#include "library/form_record.h"

namespace korvante::cli {

struct TryOptions {
    FormName form;
    Dialect dialect = Dialect::Classic; // --dialect classic|screen
    std::string skeleton;               // --skeleton FILE; empty: the dialect's sample skeleton
    bool keep = false;                  // --keep: the scratch directory stays
};

struct [[nodiscard]] TryEnd {
    // 0: the program ran and ended with 0; 1: a failure, said; 130: the program was ended
    // with Ctrl-C, as the user chose
    int status = exitSuccess;
    int signal = 0; // a signal that ended the try (the scratch directory is gone)
};

// Runs the try in the working directory. Where the scratch directory was and every failure
// go to err as messages, one line each; cobc's own messages as cobc wrote them, followed by
// the warnings of the generation.
TryEnd tryForm(Console& console, const TryOptions& options);

} // namespace korvante::cli
