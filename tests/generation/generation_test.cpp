// One generation as each caller asks for it: the painter (its dialog, batched with default
// names), generate (stored names, batched, a directory and a skeleton of its own) and try
// (names read only, a scratch directory), and how a generation ends short.
#include "generation/generation.h"
#include "support/expected_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "generation/read_only_field_source.h"
#include "generation/stored_field_source.h"
#include "library/fault_vfs.h"
#include "support/example_form.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

const FormName cust("CUST");

std::array<FormRow, 23> exampleLines() {
    std::array<FormRow, 23> lines;
    for (int i = 0; i < 3; ++i)
        lines[static_cast<std::size_t>(i + 2)].assign(test_support::exampleRows[i]);
    return lines;
}

// The 28 data characters of a FIELDIN.DAT record, or "missing".
std::string storedData(std::string_view key) {
    FieldStore store;
    if (!store.openExisting("FIELDIN.DAT").isOk()) return "no file";
    FieldRecordText record;
    if (!store.read(FieldKey(std::string(key)), record).isOk()) return "missing";
    return record.str().substr(12);
}

// The modules that are the same in both dialects, as the golden files of the example form
// with default names hold them.
void expectSharedModulesGolden(const fs::path& dir) {
    for (const auto& [module, golden] :
         {std::pair{"FORMOUT1", "FORMOUT1.txt"}, std::pair{"FORMOUT2", "FORMOUT2.txt"},
          std::pair{"FORMOUT3", "FORMOUT3.txt"}})
        EXPECT_EQ(readFile(dir / module), test_support::goldenText(golden)) << module;
}

class GenerationTest : public test_support::TempDirTest {
protected:
    // The example form in screen mode, the classic dialect, into the working directory.
    GenerationRequest request(Dialect dialect = Dialect::Classic, bool batched = false) const {
        GenerationRequest r(cust, lines);
        r.dialect = dialect;
        r.batched = batched;
        return r;
    }

    std::array<FormRow, 23> lines = exampleLines();
};

// Each caller's generation of the example form with default names, its own differences as
// parameters: the same modules, the program built where it asked, the records written only
// by the field source that creates them.
TEST_F(GenerationTest, EachCallersGenerationWritesTheSameModules) {
    enum class Source {
        Stored,  // generate, the painter's naming D
        ReadOnly // try
    };
    struct Case {
        const char* caller;
        Source source;
        bool batched;
        std::string directory;
        bool skeletonGiven; // else the dialect's skeleton in the directory
        Dialect dialect;
    };
    const Case cases[] = {
        {"painter", Source::Stored, true, ".", false, Dialect::Classic},
        {"generate -o", Source::Stored, true, "out", true, Dialect::Classic},
        {"generate --dialect screen", Source::Stored, true, ".", true, Dialect::Screen},
        {"try", Source::ReadOnly, false, "scratch", false, Dialect::Classic},
        {"try --dialect screen", Source::ReadOnly, false, "scratch", false, Dialect::Screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        fs::remove_all("out");
        fs::remove_all("scratch");
        fs::remove("FIELDIN.DAT");
        fs::remove("FORMIN3");
        fs::remove("FORMIN3S");
        fs::create_directories(c.directory);
        const fs::path sample = c.dialect == Dialect::Screen ? test_support::screenSkeletonPath()
                                                             : test_support::skeletonPath();
        std::string skeleton;
        if (c.skeletonGiven) {
            fs::copy_file(sample, "mine.cbl", fs::copy_options::overwrite_existing);
            skeleton = "mine.cbl";
        } else {
            fs::copy_file(sample, fs::path(c.directory) / sample.filename());
        }

        FieldStore store;
        GenerationParameters params;
        GenerationResult result;
        GenerationRequest r = request(c.dialect, c.batched);
        r.directory = c.directory;
        r.skeleton = skeleton;
        if (c.source == Source::Stored) {
            ASSERT_TRUE(store.open("FIELDIN.DAT").isOk());
            ASSERT_TRUE(loadParameters(store, cust, params).isOk());
            StoredFieldSource source(store, cust, params);
            result = generate(r, store, params, source);
        } else {
            ASSERT_TRUE(readParameters(store, cust, params).isOk());
            ReadOnlyFieldSource source(store, cust, params);
            result = generate(r, store, params, source);
        }

        EXPECT_EQ(result.end, GenerationResult::End::Written);
        EXPECT_EQ(result.dialect, c.dialect);
        const auto modules = dialectModules(c.dialect);
        EXPECT_EQ(result.written, std::vector<Module>(modules.begin(), modules.end()));
        EXPECT_TRUE(result.programBuilt()) << result.programFailure;
        EXPECT_TRUE(result.failures().empty());
        // Only the classic entry's note of the sales.
        std::vector<std::string> warnings;
        for (const CompileWarning& w : result.warnings) warnings.push_back(w.text);
        EXPECT_EQ(warnings, c.dialect == Dialect::Classic
                                ? std::vector<std::string>{test_support::exampleSalesNote}
                                : std::vector<std::string>{});
        EXPECT_FALSE(store.isOpen());
        expectSharedModulesGolden(c.directory);
        if (c.dialect == Dialect::Classic) {
            EXPECT_EQ(readFile(fs::path(c.directory) / "FORMOUT"),
                      test_support::goldenText("FORMOUT.txt"));
        }
        EXPECT_TRUE(fs::exists(fs::path(c.directory) / "FORMOUT9.COB"));
        if (c.source == Source::Stored)
            EXPECT_EQ(storedData("CUST    0201"), "CUST-    C02-01            Y");
        else
            EXPECT_FALSE(fs::exists("FIELDIN.DAT"));
    }
}

// Report mode writes the classic modules whichever dialect was chosen, and no program.
TEST_F(GenerationTest, ReportModeIsClassicAndBuildsNoProgram) {
    FieldStore store;
    GenerationParameters params;
    ASSERT_TRUE(readParameters(store, cust, params).isOk());
    ReadOnlyFieldSource source(store, cust, params);
    GenerationRequest r = request(Dialect::Screen);
    r.mode = ScreenMode::Report;
    const GenerationResult result = generate(r, store, params, source);
    EXPECT_EQ(result.end, GenerationResult::End::Written);
    EXPECT_EQ(result.dialect, Dialect::Classic);
    EXPECT_EQ(result.program, GenerationResult::Program::None);
    EXPECT_EQ(result.written.size(), 8u);
    EXPECT_FALSE(fs::exists("FORMOUT5"));
    EXPECT_FALSE(fs::exists("FORMOUT9.COB"));
}

// A field source scripted per pass, naming each field with its default name under the
// preface in force; at a field it may restart or stop instead, or change the preface.
class ScriptedSource : public GenerationFieldSource, public FieldSourceProvider {
public:
    struct Step {
        int pass;
        int field; // 1-based among the form's fields
        std::function<Settlement(GenerationParameters&)> what;
    };
    ScriptedSource(GenerationParameters& params, std::vector<Step> steps)
        : params_(params), steps_(std::move(steps)) {}

    FieldSourceProvider& pass() override {
        ++pass_;
        field_ = 0;
        return *this;
    }
    FileResult failure() const override {
        return FileResult::failure("FIELDIN.DAT", "read failed: disk I/O error");
    }
    Settlement settle(const FormItem& field, FieldSource& source) override {
        ++field_;
        for (const Step& s : steps_)
            if (s.pass == pass_ && s.field == field_)
                if (Settlement r = s.what(params_); r != Settlement::Settled) return r;
        source =
            prepareNames(field.defaultName().view(), params_.workingPreface.view(), true, false);
        return Settlement::Settled;
    }
    int passes() const { return pass_; }

private:
    GenerationParameters& params_;
    std::vector<Step> steps_;
    int pass_ = 0;
    int field_ = 0;
};

// A restart writes every module again from the first field, under the preface the parameter
// records hold, not the one a field of the pass before left in force.
TEST_F(GenerationTest, ARestartWritesEveryModuleAgainUnderTheStoredPreface) {
    fs::copy_file(test_support::skeletonPath(), "FORMIN3");
    FieldStore store;
    ASSERT_TRUE(store.open("FIELDIN.DAT").isOk());
    GenerationParameters params;
    ASSERT_TRUE(loadParameters(store, cust, params).isOk());
    ScriptedSource source(params,
                          {{1, 1,
                            [](GenerationParameters& p) {
                                p.workingPreface.assign("XX-");
                                deriveTrimmedPreface(p);
                                return Settlement::Settled;
                            }},
                           {1, 2, [](GenerationParameters&) { return Settlement::Restart; }}});
    const GenerationResult result = generate(request(), store, params, source);
    EXPECT_EQ(source.passes(), 2);
    EXPECT_EQ(result.end, GenerationResult::End::Written);
    EXPECT_TRUE(result.programBuilt());
    EXPECT_EQ(readFile("FORMOUT"), test_support::goldenText("FORMOUT.txt"));
    expectSharedModulesGolden(".");
    EXPECT_EQ(storedData("CUST    0001").substr(17, 8), "CUST-   ");
}

// How a generation that ends short, or whose program cannot be built, says so; a program
// built before is left as it was whenever no new one is built.
TEST_F(GenerationTest, WhatEndsAGenerationShortIsOneLineEach) {
    using End = GenerationResult::End;
    using Program = GenerationResult::Program;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<ScriptedSource::Step> steps;
        Dialect dialect;
        End end;
        Program program;
        std::vector<std::string> failures;
    };
    const Case cases[] = {
        {"a field that cannot be settled",
         [] { fs::copy_file(test_support::skeletonPath(), "FORMIN3"); },
         {{1, 2, [](GenerationParameters&) { return Settlement::Stop; }}},
         Dialect::Classic,
         End::Incomplete,
         Program::None,
         {"FIELDIN.DAT: read failed: disk I/O error"}},
        {"a module file that cannot be made",
         [] {
             fs::copy_file(test_support::skeletonPath(), "FORMIN3");
             fs::create_directory("FORMOUT3");
         },
         {},
         Dialect::Classic,
         End::Written,
         Program::NotBuilt,
         {"FORMOUT3: cannot create: Is a directory",
          "FORMOUT9.COB not built: the modules above are incomplete"}},
        {"no classic skeleton",
         [] {},
         {},
         Dialect::Classic,
         End::Written,
         Program::SkeletonMissing,
         {}},
        {"no screen skeleton",
         [] {},
         {},
         Dialect::Screen,
         End::Written,
         Program::Failed,
         {"Cannot read FORMIN3S: no such file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        c.arrange();
        writeFile("FORMOUT9.COB", "a program built earlier\n");
        FieldStore store;
        ASSERT_TRUE(store.open("FIELDIN.DAT").isOk());
        GenerationParameters params;
        ASSERT_TRUE(loadParameters(store, cust, params).isOk());
        ScriptedSource source(params, c.steps);
        const GenerationResult result = generate(request(c.dialect), store, params, source);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.program, c.program);
        EXPECT_EQ(result.failures(), c.failures);
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(readFile("FORMOUT9.COB"), "a program built earlier\n");
        if (c.program == Program::NotBuilt) {
            const auto all = dialectModules(c.dialect);
            std::vector<Module> whole(all.begin(), all.end());
            std::erase(whole, Module::Formout3);
            EXPECT_EQ(result.written, whole);
        }
        if (c.program == Program::SkeletonMissing) {
            EXPECT_EQ(result.programFailure, "ERROR ON OPEN FORMIN2");
        }
    }
}

// Batched, a write that fails stores none of the new records and builds no program (the
// commit fails); not batched, the same write fails at the field that makes it.
TEST_F(GenerationTest, BatchingDecidesWhereAFailedWriteEndsTheGeneration) {
    using test_support::Fault;
    struct Case {
        bool batched;
        GenerationResult::End end;
    };
    for (const Case& c : {Case{true, GenerationResult::End::Unstored},
                          Case{false, GenerationResult::End::Incomplete}}) {
        SCOPED_TRACE(c.batched ? "batched" : "one write at a time");
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        fs::copy_file(test_support::skeletonPath(), "FORMIN3");
        GenerationResult result;
        {
            test_support::FaultVfs vfs;
            FieldStore store;
            ASSERT_TRUE(store.open("FIELDIN.DAT").isOk());
            GenerationParameters params;
            ASSERT_TRUE(loadParameters(store, cust, params).isOk());
            StoredFieldSource source(store, cust, params);
            vfs.arm(Fault::WriteError, 1);
            result = generate(request(Dialect::Classic, c.batched), store, params, source);
            EXPECT_TRUE(vfs.fired());
        }
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.failure.text().rfind("FIELDIN.DAT: write failed: disk I/O error", 0), 0u)
            << result.failure.text();
        EXPECT_EQ(result.program, GenerationResult::Program::None);
        EXPECT_FALSE(fs::exists("FORMOUT9.COB"));
        EXPECT_EQ(storedData("CUST    0101"), "missing");
    }
}

} // namespace
} // namespace korvante
