// In the builds that keep assert() (the sanitizer and fuzz builds), a generated line that
// would pass column 80 stops the program with the assert's message.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "generator/generation_driver.h"
#include "generator/line_builder.h"
#include "generator/module_sink.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

#ifndef NDEBUG

TEST(GeneratorAssertsDeathTest, LinePastColumn80StopsWithTheAssertsMessage) {
    const test_support::ScratchDir dirScratch("korv-assert-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    const std::string longLine(81, 'X');
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* message;
    };
    const Case cases[] = {
        {"module in memory", [&] { MemoryModules().writeLine(Module::Formout, longLine); },
         "a generated line never passes column 80"},
        {"module file", [&] { ModuleFiles(dir.string()).writeLine(Module::Formout1, longLine); },
         "a generated line never passes column 80"},
        {"piece at column 81", [] { LineBuilder().placeAt(81, "X"); }, "text area is columns 7-80"},
        {"piece at column 6", [] { LineBuilder().placeAt(6, "X"); }, "text area is columns 7-80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.write(), c.message);
    }
}

#endif

} // namespace
} // namespace korvante
