#pragma once
// GnuCOBOL's cobc, to prove that a generated program compiles.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace korvante::test_support {

inline bool cobcInstalled() {
    return std::system("cobc --version >/dev/null 2>&1") == 0;
}

// Compiles dir/FORMOUT9.COB into the executable dir/FORMOUT9. Empty when it compiled;
// otherwise what cobc said (its log stays in dir/cobc.log).
inline std::string compileProgram(const std::filesystem::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && cobc -x FORMOUT9.COB >cobc.log 2>&1";
    const bool compiled =
        std::system(command.c_str()) == 0 && std::filesystem::exists(dir / "FORMOUT9");
    if (compiled) return {};
    const std::string log = readFile(dir / "cobc.log");
    return log.empty() ? "cobc failed without a message" : log;
}

} // namespace korvante::test_support
