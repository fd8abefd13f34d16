#pragma once
// The subcommands run as a script runs them: the real binary, no terminal (standard input
// from /dev/null, standard output and error into files), in a directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/tmux_harness.h"
#include "support/example_form.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante::e2e {

// Every regular file under a directory, by its path relative to it, with its bytes.
using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(const std::filesystem::path& dir) {
    Snapshot files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), dir).string()] =
                test_support::readFile(e.path());
    return files;
}

inline std::string describe(const ProcessResult& r) {
    return "status " + std::to_string(r.status) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

// A working directory for the subcommands, removed afterwards (kept when the test failed).
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }

private:
    test_support::ScratchDir scratch_{"korv-cli-"};

public: // for the steps of table-driven cases too
    // korvante -C DIR args...
    ProcessResult korvante(std::vector<std::string> args) const { return korvanteIn(dir_, args); }
    static ProcessResult korvanteIn(const std::filesystem::path& dir,
                                    std::vector<std::string> args) {
        args.insert(args.begin(), {KORVANTE_BINARY, "-C", dir.string()});
        return runProcess(args);
    }
    // The subcommand, which must succeed; its standard output.
    std::string ok(const std::vector<std::string>& args) const {
        ProcessResult r = korvante(args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args) << "\n" << describe(r);
        return r.out;
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((dir_ / name).parent_path());
        test_support::writeFile(dir_ / name, bytes);
    }
    std::string read(const std::string& name) const { return test_support::readFile(dir_ / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // The example form's three lines as a text file for --name imports.
    void writeExampleText(const std::string& name = "cust.txt") const {
        std::string text;
        for (const auto& row : test_support::exampleRows) text += row + "\n";
        write(name, text);
    }
    void copySkeleton() const {
        write("FORMIN3", test_support::readFile(test_support::skeletonPath()));
    }

    std::filesystem::path dir_;
};

} // namespace korvante::e2e
