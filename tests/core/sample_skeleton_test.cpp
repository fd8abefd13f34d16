// Where the program finds the sample skeleton of a dialect: installed, or in the source tree
// of the build it was made in.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/install_paths.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

TEST(SampleSkeletonPath, TheBuildsProgramTakesItsSourceTreeAnInstalledOneItsShareDirectory) {
    const fs::path built = fs::path(KORVANTE_SOURCE_DIR) / "skeletons";
    EXPECT_EQ(sampleSkeletonPath(KORVANTE_BINARY, "FORMIN3S"), built / "FORMIN3S");
    EXPECT_EQ(sampleSkeletonPath(KORVANTE_BINARY), built / "FORMIN3");
    EXPECT_TRUE(fs::is_regular_file(sampleSkeletonPath(KORVANTE_BINARY, "FORMIN3S")));
    EXPECT_EQ(sampleSkeletonPath("/usr/bin/korvante", "FORMIN3S"),
              fs::path("/usr/share/korvante/skeletons/FORMIN3S"));
    EXPECT_EQ(sampleSkeletonPath({}), installedSkeletonPath({}));
}

} // namespace
} // namespace korvante
