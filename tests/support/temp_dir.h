#pragma once
// Temporary directories for tests: one made on demand, or one per test as the current
// directory.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace korvante::test_support {

// A new directory in the system's temporary directory, its name prefix and six random
// characters; an empty path when none can be made.
inline std::filesystem::path makeTempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / prefix).string().append("XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Each test runs in a fresh temporary directory as the current directory; afterwards the
// previous current directory is restored and the directory removed.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = makeTempDir("korvante-");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_;
};

} // namespace korvante::test_support
