#pragma once
// The copybook a generated program copies (FORMOUT8's COPY statement when a copylib module is
// named), looked for where cobc looks for it, read, and checked against what the program
// uses: the record name, the key name and every input field's item (preface and data name),
// and the FD when it is said to be in the copylib. One warning per problem, as the compile
// checks give them.

#include <string>
#include <vector>

#include "core/generation_parameters.h"
#include "generator/compile_checks.h"
#include "generator/copybook_reader.h"

namespace korvante {

// The directory cobc 3.1 takes its own copybooks from, searched after all others.
inline constexpr std::string_view installedCopyDirectory = "/usr/share/gnucobol/copy";

// Where cobc looks for a copybook. cobc 3.1.2 folds the name in COPY to upper case and, as the
// name has an extension, tries it as it is in each place, in this order: the directory it
// compiles in (where the program is written), COB_COPY_DIR, each directory of COBCPY
// (separated by ":"), then its own copy directory.
struct CopybookPlaces {
    std::string programDirectory = ".";
    std::string cobCopyDir; // empty: not set
    std::string cobcpy;     // empty: not set
    std::string installed = std::string(installedCopyDirectory);
};

// The places with COB_COPY_DIR and COBCPY from this process's environment.
CopybookPlaces copybookPlaces(const std::string& programDirectory);

// The directories in the order cobc searches them.
std::vector<std::string> copybookDirectories(const CopybookPlaces& places);

// The file name cobc looks for: the copylib module name up to its first space, upper case,
// with ".CPY"; empty without a copylib module.
std::string copybookFileName(const GenerationParameters& params);

struct Copybook {
    enum class State {
        NotNamed,   // no copylib module: nothing is copied
        Missing,    // in none of the places
        Unreadable, // found, but it cannot be read (error says why)
        Read,
    } state = State::NotNamed;
    std::string file; // CUSTREC.CPY
    std::string path; // where it was found
    std::string error;
    CopybookText text;
};

// Looks for the copybook of the parameters and reads it.
Copybook findCopybook(const GenerationParameters& params, const CopybookPlaces& places);

// What cobc rejects of the program because of the copybook. Pure.
std::vector<CompileWarning> copybookWarnings(const CompileCheck& check, const Copybook& copybook);

// checkCompile, with the warnings of the copybook that the program, written to
// programDirectory, copies, before the notes. Report mode copies nothing: it builds no program.
std::vector<CompileWarning> checkCompileAt(const CompileCheck& check,
                                           const std::string& programDirectory);

} // namespace korvante
