#pragma once
// Assembles FORMOUT9.COB from the skeleton (FORMIN3, or FORMIN3S in the screen dialect) and
// the module files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect.h"
#include "core/file_result.h"
#include "core/generation_parameters.h"

namespace korvante {

struct [[nodiscard]] ProgramBuild {
    enum class Result {
        Built,
        SkeletonMissing,
        Failed
    } result = Result::Built;
    // Whether the file of the failure was being read (the skeleton, a module) or written
    // (FORMOUT9.COB).
    enum class Access {
        Read,
        Write
    } access = Access::Read;
    FileResult failure; // the file and the reason; done when built

    // "ERROR ON OPEN FORMIN2" for a missing classic skeleton, else "Cannot read FILE: reason"
    // or "Cannot write FILE: reason"; empty when built.
    std::string message() const;
};

// A skeleton is a program text of some hundred lines; a file larger than this is refused
// before a line of it is read, so that a wrong file given as one costs neither time nor memory.
inline constexpr std::uintmax_t skeletonSizeLimit = std::uintmax_t{16} << 20;

// The line that refuses the regular file at skeletonPath for its size, naming it shownName;
// empty when it is not too large (or is no regular file, which opening it reports).
[[nodiscard]] std::string skeletonSizeProblem(const std::string& skeletonPath,
                                              std::string_view shownName);

// "FORMIN3" or, for the screen dialect, "FORMIN3S".
std::string_view skeletonFileName(Dialect dialect);

// Reads the dialect's skeleton in directory and the module files there; writes
// directory/FORMOUT9.COB through a temporary file that replaces it only when complete. The
// screen dialect also replaces the directive INSERT FORMOUT5, and a missing skeleton is one
// more failure there (Failed), not the end of the run.
ProgramBuild buildProgram(const GenerationParameters& params, const std::string& directory = ".",
                          Dialect dialect = Dialect::Classic);

// The same with the skeleton read from skeletonPath (relative to the current directory),
// whatever its name; messages name it by that path.
ProgramBuild buildProgramFrom(const GenerationParameters& params, const std::string& directory,
                              const std::string& skeletonPath, Dialect dialect = Dialect::Classic);

// The user-defined words of the dialect's skeleton in directory (see skeletonNames); none when
// it cannot be read, which the build reports.
std::vector<std::string> readSkeletonNames(const std::string& directory = ".",
                                           Dialect dialect = Dialect::Classic);
// The same for the skeleton at skeletonPath.
std::vector<std::string> readSkeletonNamesAt(const std::string& skeletonPath);

} // namespace korvante
