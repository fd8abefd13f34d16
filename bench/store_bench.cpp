// FORMIN.DAT with 100,000 forms: read by key, write, the first page of the form list; and
// FIELDIN.DAT find-or-create for 1,000 fields.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench_library.h"
#include "library/field_store.h"
#include "library/form_store.h"

namespace korvante {
namespace {

// The large library: 100,000 forms, or KORVANTE_BENCH_FORMS of them for a smoke run.
int benchForms() {
    const char* given = std::getenv("KORVANTE_BENCH_FORMS");
    const int forms = given != nullptr ? std::atoi(given) : 0;
    return forms > 0 && forms <= 100000 ? forms : 100000;
}

const int libraryForms = benchForms();
constexpr int pageNames = 49; // names on one page of the form list

// The cached library, opened; skips the benchmark when it cannot be had.
bool openLibrary(benchmark::State& state, FormStore& store) {
    std::string why;
    const std::string path = bench::cachedLibrary(libraryForms, why);
    if (path.empty() || !store.open(path).isOk()) {
        state.SkipWithError(path.empty() ? why.c_str() : store.lastFailure().text().c_str());
        return false;
    }
    return true;
}

// What start-up does with the library: open it (with its checks), and close it at the end.
void formStoreOpen(benchmark::State& state) {
    std::string why;
    const std::string path = bench::cachedLibrary(static_cast<int>(state.range(0)), why);
    if (path.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        FormStore store;
        if (!store.open(path).isOk()) {
            state.SkipWithError(store.lastFailure().text().c_str());
            break;
        }
        store.close();
    }
}
BENCHMARK(formStoreOpen)
    ->ArgName("forms")
    ->Arg(1)
    ->Arg(libraryForms)
    ->Unit(benchmark::kMicrosecond);

void formRead(benchmark::State& state) {
    FormStore store;
    if (!openLibrary(state, store)) return;
    FormRecord record;
    unsigned n = 12345;
    for (auto _ : state) {
        n = (n * 7919 + 17) % libraryForms; // keys all over the file
        record.name = bench::benchForm(static_cast<int>(n)).name;
        if (!store.read(record).isOk()) {
            state.SkipWithError("a stored form was not found");
            break;
        }
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(formRead)->Unit(benchmark::kMicrosecond);

// A new form written durably; it is removed again, untimed, so the library keeps its size.
void formWrite(benchmark::State& state) {
    FormStore store;
    if (!openLibrary(state, store)) return;
    FormRecord record = bench::benchForm(1);
    record.name.assign("NEW001");
    for (auto _ : state) {
        if (!store.write(record).isOk()) {
            state.SkipWithError(store.lastFailure().text().c_str());
            break;
        }
        state.PauseTiming();
        if (!store.remove(record.name).isOk()) {
            state.SkipWithError(store.lastFailure().text().c_str());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(formWrite)->Unit(benchmark::kMicrosecond);

// What the form list reads for its first page.
void formListFirstPage(benchmark::State& state) {
    FormStore store;
    if (!openLibrary(state, store)) return;
    FormName lowest;
    lowest.fill('\0');
    FormRecord record;
    for (auto _ : state) {
        // The library holds more than a page of forms: every read finds one.
        if (!store.startAfter(lowest).isOk()) {
            state.SkipWithError(store.lastFailure().text().c_str());
            break;
        }
        for (int i = 0; i < pageNames; ++i)
            if (!store.readNext(record).isOk())
                state.SkipWithError(store.lastFailure().text().c_str());
        benchmark::DoNotOptimize(record);
    }
    if (record.name.view() != bench::benchForm(pageNames - 1).name.view())
        state.SkipWithError("the page did not end with the 49th name");
}
BENCHMARK(formListFirstPage)->Unit(benchmark::kMillisecond);

class FieldFile {
public:
    FieldFile() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvante-fields-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        path_ = dir_ + "/FIELDIN.DAT";
    }
    ~FieldFile() {
        remove();
        ::rmdir(dir_.c_str());
    }
    void remove() const {
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path_ + suffix).c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

// 1,000 fields of one form, 50 lines of 20 fields.
void findOrCreateAll(FieldStore& store) {
    const FormName form("BENCH");
    const Fixed<9> preface("BENCH-");
    FieldSourceRecord record;
    for (int line = 1; line <= 50; ++line)
        for (int field = 1; field <= 20; ++field)
            if (!findOrCreateField(store, fieldKey(form, line, field), preface, Fixed<18>("N01-01"),
                                   record)
                     .isOk())
                std::abort();
    benchmark::DoNotOptimize(record);
}

// fresh: every record is created (a durable write each, or with batch all in one
// transaction); otherwise all are found.
void fieldFindOrCreate(benchmark::State& state, bool fresh, bool batched) {
    FieldFile file;
    FieldStore store;
    if (!store.open(file.path()).isOk()) {
        state.SkipWithError(store.lastFailure().text().c_str());
        return;
    }
    findOrCreateAll(store);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            store.close();
            file.remove();
            if (!store.open(file.path()).isOk()) {
                state.SkipWithError(store.lastFailure().text().c_str());
                break;
            }
            state.ResumeTiming();
        }
        FieldBatch batch(store);
        if (batched && !batch.begin().isOk()) std::abort();
        findOrCreateAll(store);
        if (!batch.commit().isOk()) std::abort();
    }
}
BENCHMARK_CAPTURE(fieldFindOrCreate, new_1000, true, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(fieldFindOrCreate, new_1000_one_batch, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fieldFindOrCreate, found_1000, false, false)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvante
