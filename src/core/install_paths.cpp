#include "core/install_paths.h"

#include <system_error>

#if !defined(KORVANTE_DATADIR) || !defined(KORVANTE_BIN_TO_DATADIR)
#error "the build records the install's data directory for this file"
#endif

namespace korvante {

namespace fs = std::filesystem;

fs::path installedSkeletonPath(const fs::path& executable, std::string_view fileName) {
    const fs::path dataDir = executable.empty()
                                 ? fs::path(KORVANTE_DATADIR)
                                 : executable.parent_path() / KORVANTE_BIN_TO_DATADIR;
    return (dataDir / "skeletons" / fileName).lexically_normal();
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return {};
    return self;
}

} // namespace korvante
