#pragma once
// Where an installed program keeps its sample skeletons: share/korvante/skeletons/ of the same
// install as the executable (bin/korvante), whatever the prefix.

#include <filesystem>
#include <string_view>

#include "core/file_names.h"

namespace korvante {

// The installed sample skeleton fileName (FORMIN3 by default) of the program whose absolute
// executable path is given: the executable's directory, then the relative path from the bin
// directory to the data directory recorded at build time. An empty executable path gives the
// skeleton under the data directory configured for the build. Only computes the path; it
// says nothing about whether the file is there.
[[nodiscard]] std::filesystem::path
installedSkeletonPath(const std::filesystem::path& executable,
                      std::string_view fileName = file_names::classicSkeleton);

// The sample skeleton fileName that comes with the program whose executable path is given:
// the installed one (installedSkeletonPath), or, for the program in the build directory it
// was built in, the one in the source tree of that build.
[[nodiscard]] std::filesystem::path
sampleSkeletonPath(const std::filesystem::path& executable,
                   std::string_view fileName = file_names::classicSkeleton);

// The absolute path of the running program (from /proc/self/exe); empty when the system does
// not tell.
[[nodiscard]] std::filesystem::path runningExecutable();

} // namespace korvante
