/*
 * Joins and splits slash-separated paths purely as text, without consulting the file system.
 */
#include "core/paths.h"

namespace korvante {

std::string joinPath(std::string_view directory, std::string_view name) {
    if (directory.empty() || directory == ".") return std::string(name);
    std::string path(directory);
    // Avoids a doubled slash: "/" and "a" give "/a".
    if (path.back() != '/') path += '/';
    return path.append(name);
}

std::string directoryOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    // For "/a" the general cut would leave an empty directory.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string baseNameOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    // A path ending in a slash gives an empty name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace korvante
