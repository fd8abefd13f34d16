#pragma once
// Temporary directories for tests: one made on demand (makeTempDir), one that a test owns
// (ScratchDir), or one per test as the current directory (TempDirTest). A ScratchDir is kept
// when the test that owned it failed, so that its files can be looked at; the line on standard
// error says where.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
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

// A new directory, removed with everything in it at the end of its scope unless the running
// test has failed by then.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix) : path_(makeTempDir(prefix)) {}
    ~ScratchDir() { release(); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when no directory could be made.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

    // Removes the directory now (or keeps it after a failure); path() is empty afterwards.
    void release() {
        if (path_.empty()) return;
        if (::testing::Test::HasFailure()) {
            std::cerr << "kept " << path_.string() << " of the failed test\n";
        } else {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

// Each test runs in a fresh temporary directory as the current directory; afterwards the
// previous current directory is restored and the directory removed (kept when it failed).
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        scratch_.release();
    }

    std::filesystem::path dir_;

private:
    ScratchDir scratch_{"korvante-"};
    std::filesystem::path previous_;
};

} // namespace korvante::test_support
