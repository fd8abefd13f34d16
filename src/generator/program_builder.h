#pragma once
// Assembles FORMOUT9.COB from the skeleton FORMIN3 and the module files.

#include <string>
#include <vector>

#include "core/generation_parameters.h"

namespace korvante {

struct [[nodiscard]] ProgramBuild {
    enum class Result {
        Built,
        SkeletonMissing,
        Failed
    } result = Result::Built;
    std::string message; // "ERROR ON OPEN FORMIN2" or one line naming the file and the reason
};

// Reads directory/FORMIN3 and the module files there; writes directory/FORMOUT9.COB through a
// temporary file that replaces it only when complete.
ProgramBuild buildProgram(const GenerationParameters& params, const std::string& directory = ".");

// The same with the skeleton read from skeletonPath (relative to the current directory)
// instead of directory/FORMIN3.
ProgramBuild buildProgram(const GenerationParameters& params, const std::string& directory,
                          const std::string& skeletonPath);

// The user-defined words of directory/FORMIN3 (see skeletonNames); none when it cannot be
// read, which the build reports.
std::vector<std::string> readSkeletonNames(const std::string& directory = ".");
// The same for the skeleton at skeletonPath.
std::vector<std::string> readSkeletonNamesAt(const std::string& skeletonPath);

} // namespace korvante
