#pragma once
// korvante try NAME: the form generated as naming D does, into a scratch directory of its own
// with the sample skeleton, compiled with cobc -x and run there on this terminal, in one step.
// The user's directory is only read: FORMIN.DAT, FIELDIN.DAT (when it is there), nothing else.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dialect.h"

namespace korvante {

struct TryOptions {
    std::string formName;
    Dialect dialect = Dialect::Classic; // --dialect classic|screen
    std::string skeleton;               // --skeleton FILE; empty: the dialect's sample skeleton
    bool keep = false;                  // --keep: the scratch directory stays
    bool help = false;                  // --help
};

// The words after "try". Nothing, with error set to one line, when they are not a form name
// of 1 to 6 characters and the options above.
std::optional<TryOptions> parseTryArguments(std::span<const std::string_view> args,
                                            std::string& error);

// What --help shows for try.
extern const std::string_view tryHelpText;

struct [[nodiscard]] TryEnd {
    int status = 0; // 0: the program ran and ended well; 1: a failure, said on stderr; 2: usage
    int signal = 0; // a signal that ended the try (the scratch directory is removed), or 0
};

// Runs the try in the current directory; progress and where the scratch directory was go to
// standard output, failures to standard error, one line each (cobc's own messages as cobc
// wrote them, followed by the warnings of the generation).
TryEnd tryForm(const TryOptions& options);

} // namespace korvante
