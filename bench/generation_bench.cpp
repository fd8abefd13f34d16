// A whole generation with default names: the parameter records, every field found or created
// in a real FIELDIN.DAT, the module files written and closed, and in screen mode FORMOUT9.COB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "generator/generation_driver.h"
#include "generator/program_builder.h"
#include "library/field_store.h"

namespace korvante {
namespace {

// Settles each field as the dialog does when no field is asked: find or create its record,
// follow its preface, prepare its names.
class DefaultNames : public FieldSourceProvider {
public:
    DefaultNames(FieldStore& store, const FormName& form, GenerationParameters& params)
        : store_(store), form_(form), params_(params) {}

    Settlement settle(const FormItem& field, FieldSource& source) override {
        if (field.rowNumber != lastRow_) ++lineOrdinal_;
        lastRow_ = field.rowNumber;
        const FieldKey key = fieldKey(form_, lineOrdinal_, field.fieldOrdinal);
        FieldSourceRecord record;
        if (!findOrCreateField(store_, key, params_.workingPreface, field.defaultName(), record)
                 .isOk())
            return Settlement::Stop;
        params_.workingPreface = record.preface;
        deriveTrimmedPreface(params_);
        source = prepareNames(record.fieldName.view(), record.preface.view(),
                              record.screenInput.view() == "Y", !params_.copylibName.blank());
        return Settlement::Settled;
    }

private:
    FieldStore& store_;
    FormName form_;
    GenerationParameters& params_;
    int lineOrdinal_ = 0;
    int lastRow_ = 0;
};

struct Form {
    ScreenMode mode;
    std::array<std::string, 20> rows;
};

Form exampleForm() {
    Form form{ScreenMode::Screen, {}};
    form.rows.fill(std::string(132, ' '));
    form.rows[0] = padded(" Customer No              999999", 132);
    form.rows[1] = padded(" Customer Name            " + std::string(45, 'X'), 132);
    form.rows[2] = padded(" Sales                    ZZZZ.ZZ-", 132);
    return form;
}

// Report mode, a one-character field on every second column of all 20 rows: 1,320 fields.
Form densestForm() {
    std::string row;
    while (row.size() < 132) row += "X ";
    Form form{ScreenMode::Report, {}};
    form.rows.fill(row);
    return form;
}

// A directory of its own with the sample skeleton, removed at the end.
class WorkDirectory {
public:
    WorkDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvante-gen-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::filesystem::copy_file(std::filesystem::path(KORVANTE_SOURCE_DIR) / "skeletons/FORMIN3",
                                   path_ + "/FORMIN3");
    }
    ~WorkDirectory() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void removeFieldFile(const WorkDirectory& dir) {
    for (const char* name : {"FIELDIN.DAT", "FIELDIN.DAT-wal", "FIELDIN.DAT-shm"})
        ::unlink(dir.file(name).c_str());
}

bool generateOnce(const Form& form, FieldStore& store, const std::string& dir) {
    const FormName name("BENCH");
    GenerationParameters params;
    if (!loadParameters(store, name, params).isOk()) return false;
    FormText rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = form.rows[i];
    ModuleFiles files(dir);
    DefaultNames source(store, name, params);
    bool ok = generateModules(rows, form.mode, params, source, files) == GenerationEnd::Complete;
    ok = files.close().empty() && ok;
    if (form.mode == ScreenMode::Screen)
        ok = buildProgram(params, dir).result == ProgramBuild::Result::Built && ok;
    return ok;
}

// fresh: FIELDIN.DAT starts empty every time, so every field record is written; otherwise
// the records of the first run are found again.
void generationBench(benchmark::State& state, Form (*makeForm)(), bool fresh) {
    const Form form = makeForm();
    WorkDirectory dir;
    FieldStore store;
    if (!store.open(dir.file("FIELDIN.DAT")).isOk() || !generateOnce(form, store, dir.path())) {
        state.SkipWithError("the first generation failed");
        return;
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            store.close();
            removeFieldFile(dir);
            if (!store.open(dir.file("FIELDIN.DAT")).isOk()) {
                state.SkipWithError(store.errorText().c_str());
                break;
            }
            state.ResumeTiming();
        }
        if (!generateOnce(form, store, dir.path())) {
            state.SkipWithError("a generation failed");
            break;
        }
    }
}

BENCHMARK_CAPTURE(generationBench, example_new_records, exampleForm, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generationBench, example_found_records, exampleForm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generationBench, densest_new_records, densestForm, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(generationBench, densest_found_records, densestForm, false)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvante
