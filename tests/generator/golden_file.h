#pragma once
// Compares generated text with a file under tests/golden/, byte for byte. On a difference it
// reports the first differing line in both versions and keeps the actual text in a temporary
// file, with the command that makes it the new golden file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace korvante::tests {

using test_support::goldenPath;

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline ::testing::AssertionResult matchesGolden(const std::string& name,
                                                const std::string& actual) {
    std::ifstream in(goldenPath(name), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string expected = in ? buffer.str() : std::string();
    if (in && expected == actual) return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure();
    if (!in) failure << "missing golden file " << goldenPath(name) << "\n";
    const auto want = splitLines(expected);
    const auto got = splitLines(actual);
    std::size_t n = 0;
    while (n < want.size() && n < got.size() && want[n] == got[n]) ++n;
    failure << name << " differs at line " << n + 1 << "\n"
            << "  expected: " << (n < want.size() ? "[" + want[n] + "]" : "(end of file)") << "\n"
            << "  actual:   " << (n < got.size() ? "[" + got[n] + "]" : "(end of file)") << "\n";
    if (n == want.size() && n == got.size()) failure << "  (the files differ in line ends)\n";

    char dir[] = "/tmp/korvante-golden-XXXXXX";
    if (mkdtemp(dir)) {
        const std::string path = std::string(dir) + "/" + name;
        std::ofstream(path, std::ios::binary) << actual;
        failure << "  actual text kept in " << path << "; if the change is intended:\n"
                << "  cp " << path << " " << goldenPath(name);
    }
    return failure;
}

} // namespace korvante::tests
