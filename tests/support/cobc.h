#pragma once
// GnuCOBOL's cobc, to prove that a generated program compiles.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace korvante::test_support {

// Whether cobc runs here; the tests that compile skip without it.
inline bool cobcInstalled() {
    return std::system("cobc --version >/dev/null 2>&1") == 0;
}

enum class Warnings {
    Allowed,
    Fail
};

// Compiles dir/FORMOUT9.COB into the executable dir/FORMOUT9, with cobc's flags added (such as
// -Wall). Empty when it compiled (and, with Warnings::Fail, cobc said nothing); otherwise what
// cobc said (its log stays in dir/cobc.log).
inline std::string compileProgram(const std::filesystem::path& dir,
                                  Warnings warnings = Warnings::Allowed,
                                  const std::string& flags = "") {
    const std::string command = "cd '" + dir.string() + "' && cobc -x " + flags +
                                (flags.empty() ? "" : " ") + "FORMOUT9.COB >cobc.log 2>&1";
    const bool compiled =
        std::system(command.c_str()) == 0 && std::filesystem::exists(dir / "FORMOUT9");
    const std::string log = readFile(dir / "cobc.log");
    if (compiled && (warnings == Warnings::Allowed || log.empty())) return {};
    return log.empty() ? "cobc failed without a message" : log;
}

} // namespace korvante::test_support
