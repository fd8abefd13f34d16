/*
 * Runs the generator over the example form with two kinds of sink, one that keeps the modules in
 * memory and one that writes them to a scratch directory, and expects both to hold the same text.
 * Further tests put obstacles into the directory before the file sink is created. Such failures do
 * not stop the generator; they surface as texts when close() is called, one line for a module
 * however many of its writes fail.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "generation_fixture.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using test_support::readFile;

constexpr Module allModules[] = {Module::Formout,  Module::Formout1, Module::Formout2,
                                 Module::Formout3, Module::Formout4, Module::Formout6,
                                 Module::Formout7, Module::Formout8};

// Source and parameters are made anew on each call, so two runs start from the same state. A
// failed ASSERT in here leaves just this helper, and the calling test goes on.
void generateInto(ModuleSink& sink) {
    tests::StubSource source;
    GenerationParameters params = tests::noCopylibParameters("CUST", "1");
    ASSERT_EQ(
        generateModules(tests::exampleForm().text(), ScreenMode::Screen, params, source, sink),
        GenerationEnd::Complete);
}

TEST(ModuleFiles, WritesEveryModuleAnewWithoutTrailingSpaces) {
    const test_support::ScratchDir scratch("korvante-modules-");
    const std::string dir = scratch.path().string();
    ASSERT_FALSE(dir.empty());
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before ModuleFiles is given the same name.
    std::ofstream(dir + "/FORMOUT") << "an older, longer generation\n\n\n\n\n\n\n\n\n\n\n";

    MemoryModules expected;
    generateInto(expected);
    ModuleFiles files(dir);
    generateInto(files);
    // close() comes before the reading, since buffered lines may not have reached the files until
    // then.
    EXPECT_EQ(failureTexts(files.close()), std::vector<std::string>{});
    for (Module m : allModules) {
        const std::string text = readFile(dir + "/" + std::string(moduleFileName(m)));
        EXPECT_EQ(text, expected.text(m)) << moduleFileName(m);
        EXPECT_EQ(text.find(" \n"), std::string::npos) << moduleFileName(m);
    }
}

TEST(ModuleFiles, ReportsFilesThatCannotBeCreatedOrWritten) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& dir);
        std::vector<std::string> failures;
    };
    const Case cases[] = {
        {"a full device",
         [](const std::string& dir) {
             // /dev/full can be opened but refuses writes with ENOSPC, so this case expects a
             // write error and not a creation error.
             ASSERT_EQ(symlink("/dev/full", (dir + "/FORMOUT3").c_str()), 0);
         },
         {"FORMOUT3: cannot write: No space left on device"}},
        {"a directory in the way",
         [](const std::string& dir) { ASSERT_EQ(mkdir((dir + "/FORMOUT7").c_str(), 0700), 0); },
         {"FORMOUT7: cannot create: Is a directory"}},
        {"no directory at all",
         [](const std::string& dir) { ASSERT_EQ(rmdir(dir.c_str()), 0); },
         {"FORMOUT: cannot create: No such file or directory",
          "FORMOUT1: cannot create: No such file or directory",
          "FORMOUT2: cannot create: No such file or directory",
          "FORMOUT3: cannot create: No such file or directory",
          "FORMOUT4: cannot create: No such file or directory",
          "FORMOUT6: cannot create: No such file or directory",
          "FORMOUT7: cannot create: No such file or directory",
          "FORMOUT8: cannot create: No such file or directory"}},
    };
    for (const auto& c : cases) {
        const test_support::ScratchDir scratch("korvante-modules-");
        const std::string dir = scratch.path().string();
        ASSERT_FALSE(dir.empty());
        c.prepare(dir);
        ModuleFiles files(dir);
        // generateInto expects a complete run here too, so a sink that cannot write must not end
        // the generation.
        generateInto(files);
        EXPECT_EQ(failureTexts(files.close()), c.failures) << c.what;
        // A second close() must return the same list, neither emptied nor doubled.
        EXPECT_EQ(failureTexts(files.close()), c.failures) << c.what << ", asked again";
    }
}

TEST(ModuleFiles, RepeatedWriteErrorsGiveOneLine) {
    const test_support::ScratchDir scratch("korvante-modules-");
    const std::string dir = scratch.path().string();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(symlink("/dev/full", (dir + "/FORMOUT").c_str()), 0);
    ModuleFiles files(dir);
    // More than any stream buffer holds, so writes fail before the close.
    for (int i = 0; i < 20000; ++i) files.writeLine(Module::Formout, std::string(80, 'X'));
    EXPECT_EQ(failureTexts(files.close()),
              std::vector<std::string>{"FORMOUT: cannot write: No space left on device"});
}

} // namespace
} // namespace korvante
