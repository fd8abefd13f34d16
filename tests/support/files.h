#pragma once
// Whole files as bytes, and the paths of the files kept with the sources.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace korvante::test_support {

// The bytes of the file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file by exactly these bytes.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file under tests/golden/.
inline std::string goldenPath(const std::string& name) {
    return std::string(KORVANTE_SOURCE_DIR) + "/tests/golden/" + name;
}

// The text of a file under tests/golden/.
inline std::string goldenText(const std::string& name) {
    return readFile(goldenPath(name));
}

// The skeleton program the complete program is built from.
inline std::filesystem::path skeletonPath() {
    return std::filesystem::path(KORVANTE_SOURCE_DIR) / "skeletons" / "FORMIN3";
}

// The skeleton of the screen dialect, FORMIN3S.
inline std::filesystem::path screenSkeletonPath() {
    return std::filesystem::path(KORVANTE_SOURCE_DIR) / "skeletons" / "FORMIN3S";
}

} // namespace korvante::test_support
