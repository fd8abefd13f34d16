// Making a new library: all of it or nothing under its name, and never over another file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fault_vfs.h"
#include "library/field_store.h"
#include "library/form_store.h"
#include "memory_dir.h"
#include "support/files.h"

namespace korvante {
namespace {

using test_support::Fault;
using test_support::FaultVfs;

struct Library {
    const char* name;
    const char* file;
    // Makes it as a run that finds no file does; the status.
    std::function<FileStatus()> make;
    // Opens it as the next run does, making it when there is none; "" or what went wrong.
    std::function<std::string()> nextRun;
};

FileStatus makeForms() {
    FormStore forms;
    return forms.create("FORMIN.DAT");
}

std::string reopenForms() {
    FormStore forms;
    FileStatus s = forms.open("FORMIN.DAT");
    if (s == FileStatus::missing()) {
        if (!forms.create("FORMIN.DAT").isOk()) return forms.lastFailure().text();
        s = forms.open("FORMIN.DAT");
    }
    if (!s.isOk()) return forms.lastFailure().text();
    FormRecord form;
    form.name = FormName("CUST");
    if (!forms.write(form).isOk()) return forms.lastFailure().text();
    return forms.read(form).isOk() ? "" : forms.lastFailure().text();
}

FileStatus makeFields() {
    FieldStore fields;
    return fields.open("FIELDIN.DAT");
}

std::string reopenFields() {
    FieldStore fields;
    if (!fields.open("FIELDIN.DAT").isOk()) return fields.lastFailure().text();
    const FieldRecordText record("CUST    0101CUST-    NAME");
    if (!fields.write(record).isOk()) return fields.lastFailure().text();
    FieldRecordText back;
    return fields.read(FieldKey("CUST    0101"), back).isOk() ? "" : fields.lastFailure().text();
}

void PrintTo(const Library& library, std::ostream* out) {
    *out << library.name;
}

class LibraryCreate : public test_support::MemoryDirTest,
                      public ::testing::WithParamInterface<Library> {
protected:
    void removeAll() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            std::filesystem::remove_all(entry.path());
    }
};

// A run killed at any write or sync while it makes a new library: the next run, opening the
// library and making it when there is none as the program does, always gets a whole one.
TEST_P(LibraryCreate, TheNextRunGetsAWholeLibrary) {
    int points = 0;
    {
        FaultVfs vfs;
        ASSERT_EQ(GetParam().make(), FileStatus::ok());
        points = vfs.writes() + vfs.syncs();
    }
    ASSERT_GT(points, 0);
    for (int n = 1; n <= points; ++n) {
        removeAll();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FaultVfs vfs;
            vfs.arm(Fault::Crash, n);
            _exit(GetParam().make().isOk() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test_support::crashStatus)
            << "killed at " << n;
        EXPECT_EQ(GetParam().nextRun(), "") << "killed at " << n << " of " << points;
    }
}

// What the directory holds, by name.
std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A create that fails leaves nothing behind; one that finds the name taken while it worked
// leaves the other file as it is.
TEST_P(LibraryCreate, FailureLeavesNoFileAndAFileMadeMeanwhileIsKept) {
    {
        FaultVfs vfs;
        vfs.arm(Fault::DiskFull, 1);
        EXPECT_FALSE(GetParam().make().isOk());
        EXPECT_TRUE(vfs.fired());
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});

    const std::string file = GetParam().file;
    {
        FaultVfs vfs;
        vfs.beforeWrite(1, [&] { test_support::writeFile(file, "precious\n"); });
        EXPECT_EQ(GetParam().make().text(), "37");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{file});
    EXPECT_TRUE(test_support::readFile(file) == "precious\n") << "the other file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LibraryCreate,
    ::testing::Values(Library{"forms", "FORMIN.DAT", makeForms, reopenForms},
                      Library{"fields", "FIELDIN.DAT", makeFields, reopenFields}),
    [](const ::testing::TestParamInfo<Library>& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvante
