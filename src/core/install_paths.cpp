/*
 * Locates skeleton files relative to the running program, so an installed tree can be moved as a
 * whole. The path from runningExecutable is meant to be passed to the other two functions, and an
 * empty one selects the configured data directory.
 */
#include "core/install_paths.h"

#include <system_error>

#if !defined(KORVANTE_DATADIR) || !defined(KORVANTE_BIN_TO_DATADIR) ||                             \
    !defined(KORVANTE_BUILD_DIR) || !defined(KORVANTE_SOURCE_DIR)
#error "the build records the install's data directory and its own directories for this file"
#endif

namespace korvante {

namespace fs = std::filesystem;

fs::path installedSkeletonPath(const fs::path& executable, std::string_view fileName) {
    const fs::path dataDir = executable.empty()
                                 ? fs::path(KORVANTE_DATADIR)
                                 : executable.parent_path() / KORVANTE_BIN_TO_DATADIR;
    // Folds any ".." steps by text alone, without looking at the disk.
    return (dataDir / "skeletons" / fileName).lexically_normal();
}

fs::path sampleSkeletonPath(const fs::path& executable, std::string_view fileName) {
    std::error_code ec;
    // With ec given, a directory that cannot be examined does not throw but falls through to the
    // installed path.
    if (!executable.empty() && fs::equivalent(executable.parent_path(), KORVANTE_BUILD_DIR, ec))
        return (fs::path(KORVANTE_SOURCE_DIR) / "skeletons" / fileName).lexically_normal();
    return installedSkeletonPath(executable, fileName);
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return {};
    return self;
}

} // namespace korvante
