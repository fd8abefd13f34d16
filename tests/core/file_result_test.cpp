#include "core/file_result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace korvante {
namespace {

// The line a failure is shown as: the file as a shell reads it back, the line of a fault in a
// text file, the reason; nothing at all after success.
TEST(FileResultText, NamesTheFileOnceAndTheLineWhenThereIsOne) {
    struct Case {
        const char* what;
        FileResult result;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"done", FileResult::done(), ""},
        {"plain name", FileResult::failure("FIELDIN.DAT", "no such file"),
         "FIELDIN.DAT: no such file"},
        {"name with a space", FileResult::failure("my form.kform", "cannot be read"),
         "'my form.kform': cannot be read"},
        {"no file: the reason alone", FileResult::failure("", "standard input: too long"),
         "standard input: too long"},
        {"at a line", FileResult::failureAt("cust.kform", 4, "unknown key \"colour\""),
         "cust.kform:4: unknown key \"colour\""},
        {"at a line of a name with a space", FileResult::failureAt("a b.kform", 12, "bad"),
         "'a b.kform':12: bad"},
        {"system error 0 is no success", FileResult::systemFailure("out", 0),
         "out: Input/output error"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.text(), c.text) << c.what;
}

TEST(FileResultText, AFailureIsNeverOkWhateverStatusItIsGiven) {
    const FileResult failures[] = {
        FileResult::systemFailure("out", ENOSPC, FileStatus::ok()),
        FileResult::failure("out", "refused", FileStatus::ok()),
        FileResult::failureAt("out", 3, "bad line", FileStatus::ok()),
    };
    for (const FileResult& r : failures) {
        EXPECT_FALSE(r.ok()) << r.text();
        EXPECT_EQ(r.status(), FileStatus::permanentError()) << r.text();
    }
    EXPECT_EQ(failures[0].systemError(), ENOSPC);
    // A status of its own is kept.
    EXPECT_EQ(FileResult::failure("out", "busy", FileStatus::locked()).status(),
              FileStatus::locked());
}

} // namespace
} // namespace korvante
