#pragma once
// The fixed names of the files the program keeps in its working directory; each is spelled
// here only.

#include <string_view>

namespace korvante::file_names {

inline constexpr std::string_view formLibrary = "FORMIN.DAT";
inline constexpr std::string_view fieldLibrary = "FIELDIN.DAT";
// The printer: each print job is appended to this file.
inline constexpr std::string_view printer = "LPT1.PRN";
// The complete program built from the skeleton, and the executable cobc -x makes of it.
inline constexpr std::string_view program = "FORMOUT9.COB";
inline constexpr std::string_view programExecutable = "FORMOUT9";
// The skeletons of the classic and the screen dialect.
inline constexpr std::string_view classicSkeleton = "FORMIN3";
inline constexpr std::string_view screenSkeleton = "FORMIN3S";

} // namespace korvante::file_names
