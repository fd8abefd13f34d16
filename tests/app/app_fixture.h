#pragma once
// Runs the whole application against the in-memory terminal in a fresh temporary directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/application.h"
#include "terminal/memory_backend.h"

namespace korvante::testing {

// 80 characters: text placed from column col (counted from 1), spaces elsewhere.
inline std::string lineWith(int col, std::string_view text,
                            std::string base = std::string(80, ' ')) {
    base.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return base.substr(0, 80);
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvante-app-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static Outcome run(MemoryBackend& keys) {
        Terminal terminal(keys);
        return runApplication(terminal);
    }

    // The banner pause and, on a first start, the pause after the missing-library message.
    static MemoryBackend& firstStart(MemoryBackend& keys) { return keys.enter().enter(); }

    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

} // namespace korvante::testing
