// The row scanner on one row of each kind, 80 and 132 columns wide.
#include <benchmark/benchmark.h>

#include <string>

#include "core/fixed_text.h"
#include "generator/row_scanner.h"

namespace korvante {
namespace {

enum RowKind {
    TextOnly,
    DenseFields,
    EqualRuns
};

// The text phrase has 31 characters, so its loop stops at 155, past the 132 wanted; the other two
// kinds reach exactly 132.
std::string rowOf(RowKind kind) {
    std::string row;
    switch (kind) {
    case TextOnly:
        while (row.size() < 132) row += "Customer name and address line ";
        break;
    case DenseFields: // a one-character field on every second column
        while (row.size() < 132) row += "X ";
        break;
    case EqualRuns:
        row = std::string(132, '=');
        break;
    }
    return padded(row, 132);
}

void scanRowBench(benchmark::State& state, RowKind kind, int width) {
    // Built once, outside the timed loop, so that the figure covers scanning and not the making of
    // the row.
    const std::string row = rowOf(kind);
    std::size_t items = 0;
    for (auto _ : state) {
        ScannedRow scanned = scanRow(row, 1, width);
        items = scanned.items.size();
        // Keeps the compiler from dropping a scan whose result is otherwise hardly used.
        benchmark::DoNotOptimize(scanned);
    }
    state.counters["items"] = static_cast<double>(items);
}

// Both widths of a kind get the same 132-character row; the width argument alone differs.
BENCHMARK_CAPTURE(scanRowBench, text_80, TextOnly, 80);
BENCHMARK_CAPTURE(scanRowBench, text_132, TextOnly, 132);
BENCHMARK_CAPTURE(scanRowBench, dense_fields_80, DenseFields, 80);
BENCHMARK_CAPTURE(scanRowBench, dense_fields_132, DenseFields, 132);
BENCHMARK_CAPTURE(scanRowBench, equal_runs_80, EqualRuns, 80);
BENCHMARK_CAPTURE(scanRowBench, equal_runs_132, EqualRuns, 132);

} // namespace
} // namespace korvante
