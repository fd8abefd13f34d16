#pragma once
// Paths of files in a directory, joined one way everywhere.

#include <string>
#include <string_view>

namespace korvante {

// directory/name; the name alone for the current directory ("" or "."), so that messages and
// lists name a file of the working directory as the user would.
std::string joinPath(std::string_view directory, std::string_view name);

// The directory a path names its file in: "." for a bare name.
std::string directoryOf(std::string_view path);

// The last component of a path.
std::string baseNameOf(std::string_view path);

} // namespace korvante
