#pragma once
// Like TempDirTest, a fresh directory per test as the current directory, but in memory (the
// tmpfs at /dev/shm) where the system has one: the fault sweeps sync thousands of times, which
// on a busy disk takes far longer than the tests themselves.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace korvante::test_support {

class MemoryDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                ? shm
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "korvante-").string() + "XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_;
};

} // namespace korvante::test_support
