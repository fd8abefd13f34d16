# Thin wrapper over CMake + Ninja. `make run` starts the program in ./run, `make test` runs
# every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test clean bench

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# A working directory of its own, with the sample skeleton as FORMIN3.
run: build
	mkdir -p run
	test -f run/FORMIN3 || cp skeletons/FORMIN3 run/FORMIN3
	cd run && ../$(BUILD)/korvante

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Benchmarks (never part of `make test`): in-process figures from Google Benchmark, medians of
# BENCH_REPETITIONS runs, then whole-process figures of the real program in a pseudo-terminal.
# A library of 100,000 forms is made once and kept in $TMPDIR. See docs/performance.md.
BENCH_BUILD ?= build-bench
BENCH_REPETITIONS ?= 5
BENCH_RUNS ?= 15
bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DKORVANTE_BENCH=ON -DKORVANTE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target korvante korvante_bench make_bench_library
	$(BENCH_BUILD)/bench/make_bench_library 100000 >/dev/null
	$(BENCH_BUILD)/bench/korvante_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2
	python3 bench/whole_process.py $(BENCH_BUILD)/korvante $(BENCH_BUILD)/bench/make_bench_library \
	  --runs $(BENCH_RUNS)
