// A whole generation with default names through the program's own flow, in files on disk:
// the parameter records loaded (created when new), runGeneration settling every field in a
// real FIELDIN.DAT and marking it on screen, the module files written and closed, in screen
// mode FORMOUT9.COB built from the sample skeleton, and the summary shown and answered.
#include <benchmark/benchmark.h>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/editor_state.h"
#include "fields/generation_flow.h"
#include "library/field_store.h"
#include "terminal/terminal.h"

namespace korvante {
namespace {

// A terminal that answers every question with Enter and keeps the last screen it was given.
class EnterBackend : public Backend {
public:
    void render(const Screen& screen) override { shown_ = screen; }
    Key readKey() override { return Key::of(Key::Type::Enter); }
    void bell() override {}
    void suspend() override {}
    void resume() override {}
    const Screen& shown() const { return shown_; }

private:
    Screen shown_;
};

struct Form {
    ScreenMode mode;
    std::array<std::string, 20> rows;
};

Form exampleForm() {
    Form form{ScreenMode::Screen, {}};
    form.rows[0] = " Customer No              999999";
    form.rows[1] = " Customer Name            " + std::string(45, 'X');
    form.rows[2] = " Sales                    ZZZZ.ZZ-";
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

bool inMemory(const std::string& path) {
    struct statfs fs {};
    return ::statfs(path.c_str(), &fs) == 0 &&
           (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// A directory of its own with the sample skeleton, the current directory while it exists, on
// a disk rather than in memory where there is one (TMPDIR, then /var/tmp, then /tmp): a
// durable write costs what the disk's sync costs.
class WorkDirectory {
public:
    WorkDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = "/tmp";
        for (std::string candidate :
             {std::string(tmp != nullptr ? tmp : ""), std::string("/var/tmp")})
            if (!candidate.empty() && ::access(candidate.c_str(), W_OK) == 0 &&
                !inMemory(candidate)) {
                base = candidate;
                break;
            }
        std::string pattern = base + "/korvante-gen-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        std::filesystem::copy_file(std::filesystem::path(KORVANTE_SOURCE_DIR) / "skeletons/FORMIN3",
                                   path_ + "/FORMIN3");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkDirectory() {
        if (path_.empty()) return;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    bool made() const { return !path_.empty(); }
    bool onDisk() const { return !inMemory(path_); }

private:
    std::string path_;
    std::filesystem::path previous_;
};

void removeFieldFile() {
    for (const char* name : {"FIELDIN.DAT", "FIELDIN.DAT-wal", "FIELDIN.DAT-shm"}) ::unlink(name);
}

// As the editor hands the form over when the naming question is answered with D: FIELDIN.DAT
// is open, the parameter records are loaded, then the generation runs. True when it ended
// with the summary: its first line stands below the warnings of the compile checks, if any
// (the densest form has more input fields than a program takes).
bool generateOnce(Terminal& terminal, EnterBackend& backend, const EditorState& state,
                  FieldStore& store) {
    GenerationParameters params;
    if (!loadParameters(store, state.current.name, params).isOk()) return false;
    const Outcome out = runGeneration(terminal, state, store, params, NamingMode::Default);
    if (out.next != Next::MainMenu) return false;
    for (int line = 1; line <= Screen::rows; ++line)
        if (backend.shown().line(line).rfind("    FORMOUT  ---", 0) == 0) return true;
    return false;
}

// fresh: FIELDIN.DAT starts empty every time, so every field record is written; otherwise
// the records of the first run are found again. Opening FIELDIN.DAT is not timed: the editor
// opens it before the print question. target: shown beside the figure.
void generationBench(benchmark::State& state, Form (*makeForm)(), bool fresh, const char* target) {
    const Form form = makeForm();
    EditorState editor;
    editor.current.name = FormName("BENCH");
    editor.mode = form.mode;
    for (std::size_t i = 0; i < form.rows.size(); ++i)
        editor.row(static_cast<int>(i) + 3).assign(form.rows[i]);
    editor.lineCount = 22;

    WorkDirectory dir;
    if (!dir.made()) {
        state.SkipWithError("no working directory");
        return;
    }
    std::string label = target;
    if (!dir.onDisk()) label += label.empty() ? "in memory, not on a disk" : "; in memory";
    state.SetLabel(label);
    EnterBackend backend;
    Terminal terminal(backend);
    FieldStore store;
    if (!store.open().isOk() || !generateOnce(terminal, backend, editor, store)) {
        state.SkipWithError("the first generation failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) removeFieldFile();
        const bool opened = store.open().isOk();
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError(store.lastFailure().text().c_str());
            break;
        }
        if (!generateOnce(terminal, backend, editor, store)) {
            state.SkipWithError("a generation failed");
            break;
        }
    }
}

BENCHMARK_CAPTURE(generationBench, example_new_records, exampleForm, true, "target <= 5 ms")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generationBench, example_found_records, exampleForm, false, "")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generationBench, densest_new_records, densestForm, true, "target <= 30 ms")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generationBench, densest_found_records, densestForm, false, "")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvante
