// The progress of a long run: one line on standard error written over in place while it is a
// terminal, taken off at the end; nothing at all otherwise.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "library/form_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante::cli {
namespace {

std::string contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    return text;
}

class ProgressTest : public test_support::TempDirTest {
protected:
    // The import of three form files and the export of their forms, with progress or not;
    // what went to standard error.
    std::string run(bool progress) {
        std::vector<std::string> import = {"import"};
        for (const char* name : {"A", "B", "C"}) {
            FormFile file;
            file.form.name = FormName(name);
            test_support::writeFile(std::string(name) + ".kform", writeFormFile(file));
            import.push_back(std::string(name) + ".kform");
        }
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(runCommandLine(import, out, err, progress).status, 0);
        EXPECT_EQ(runCommandLine({"export", "--all", "forms"}, out, err, progress).status, 0);
        std::string text = contents(err);
        std::fclose(out);
        std::fclose(err);
        return text;
    }
};

TEST_F(ProgressTest, OnATerminalALineWrittenOverAndTakenOff) {
    const std::string err = run(true);
    // The first count at once, the last one always, each over the one before.
    for (const char* shown : {"\rimport: reading: 1 of 3", "\rimport: reading: 3 of 3",
                              "\rimport: storing: 3 of 3", "\rexport: 0"})
        EXPECT_NE(err.find(shown), std::string::npos) << shown << " in " << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    // Each line ends with blanks over it and the cursor back at its start.
    const std::string cleared =
        "\r" + std::string(std::string("import: storing: 3 of 3").size(), ' ') + "\r";
    EXPECT_NE(err.find(cleared), std::string::npos);
    EXPECT_EQ(err.back(), '\r');
}

TEST_F(ProgressTest, NothingWhenNotATerminal) {
    EXPECT_EQ(run(false), "");
}

} // namespace
} // namespace korvante::cli
