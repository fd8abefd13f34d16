# Thin wrapper over CMake + Ninja. `make run` starts the program in ./run, `make test` runs
# every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test clean sanitize fuzz bench bench-smoke install package sweep

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# A working directory of its own, with the sample skeletons FORMIN3 and FORMIN3S (screen
# dialect). `make run DIALECT=screen` generates the screen dialect. Only the program is built,
# not the tests.
DIALECT ?= classic
run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target korvante
	mkdir -p run
	test -f run/FORMIN3 || cp skeletons/FORMIN3 run/FORMIN3
	test -f run/FORMIN3S || cp skeletons/FORMIN3S run/FORMIN3S
	cd run && ../$(BUILD)/korvante --dialect $(DIALECT)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The screens README.md shows, captured again from the program: the test that compares them
# rewrites them instead.
.PHONY: readme-screens
readme-screens: build
	KORVANTE_UPDATE_README=1 $(BUILD)/tests/e2e_tests --gtest_filter='ReadmeScreens.*'

clean:
	rm -rf $(BUILD)

# bin/korvante (stripped), share/man/man1/korvante.1.gz, share/korvante/skeletons/ and
# share/doc/korvante/copyright under PREFIX (and DESTDIR, for staging). The program finds its
# skeletons relative to itself, so the prefix of the build does not matter.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A .deb of the same files under /usr, with changelog.Debian.gz and its lintian overrides, left
# in $(BUILD): sudo apt install ./$(BUILD)/korvante_*.deb
package: build
	cd $(BUILD) && cpack -G DEB

# Unit and end-to-end tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and with
# assert() on; any report fails. Peak-memory measurements mean nothing under the sanitizer
# allocator, so those tests (FlatMemory, ImportMemory...) are left out.
SANITIZE_BUILD ?= build-asan
sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKORVANTE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -E 'FlatMemory|ImportMemory'

# Each libFuzzer target for FUZZ_SECONDS from its seed corpus (tests/fuzz/corpus/NAME, only
# read); new inputs go to $(FUZZ_BUILD)/corpus/NAME, a failing input to $(FUZZ_BUILD)/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := row_scanner line_reader program_builder field_entry key_decoder library_records form_file \
  form_names
FUZZ_TMPDIR ?= $(if $(wildcard /dev/shm),/dev/shm,/tmp)
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORVANTE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzz $$t for $(FUZZ_SECONDS) s"; \
	  TMPDIR=$(FUZZ_TMPDIR) $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=4096 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t; \
	done

# Benchmarks (never part of `make test`): in-process figures from Google Benchmark, medians of
# BENCH_REPETITIONS runs, then whole-process figures of the real program in a pseudo-terminal.
# A library of 100,000 forms is made once and kept in $TMPDIR. See docs/performance.md.
BENCH_BUILD ?= build-bench
BENCH_REPETITIONS ?= 5
BENCH_RUNS ?= 15
bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DKORVANTE_BENCH=ON -DKORVANTE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target korvante korvante_bench make_bench_library \
	  measure_process
	$(BENCH_BUILD)/bench/make_bench_library 100000 >/dev/null
	$(BENCH_BUILD)/bench/korvante_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2
	python3 bench/whole_process.py $(BENCH_BUILD)/korvante $(BENCH_BUILD)/bench/make_bench_library \
	  --runs $(BENCH_RUNS) --measure $(BENCH_BUILD)/bench/measure_process

# Every benchmark built and run once, briefly, on a small library: a check that they still
# build and run (CI runs it), not a measurement. A benchmark that reports an error fails it.
BENCH_SMOKE_FORMS ?= 2000
bench-smoke:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DKORVANTE_BENCH=ON -DKORVANTE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target korvante korvante_bench make_bench_library \
	  measure_process
	KORVANTE_BENCH_FORMS=$(BENCH_SMOKE_FORMS) $(BENCH_BUILD)/bench/korvante_bench \
	  --benchmark_min_time=0.001 --benchmark_repetitions=1 >$(BENCH_BUILD)/smoke.txt 2>&1; \
	  status=$$?; cat $(BENCH_BUILD)/smoke.txt; \
	  test $$status = 0 && ! grep -q 'ERROR OCCURRED' $(BENCH_BUILD)/smoke.txt
	python3 bench/whole_process.py $(BENCH_BUILD)/korvante $(BENCH_BUILD)/bench/make_bench_library \
	  --runs 1 --forms $(BENCH_SMOKE_FORMS) --measure $(BENCH_BUILD)/bench/measure_process

# The compile sweep: COUNT random forms from seed SEED, generated in both dialects (or the one
# SWEEP_DIALECT names) and compiled with cobc -x in JOBS threads (see
# tests/sweep/compile_sweep.cpp; half of the forms have random field attributes; make test runs
# seeds 1 to 320 in both).
# Then the run sweep: RUN_COUNT random forms from seed SEED, each run in tmux in both dialects,
# once without attributes and once (other forms) with random ones
# (tests/e2e/run_sweep_test.cpp; make test runs seeds 1 to 3).
SEED ?= 1
COUNT ?= 2000
RUN_COUNT ?= 40
SWEEP_DIALECT ?= both
sweep: build
	$(BUILD)/tests/compile_sweep --seed $(SEED) --count $(COUNT) --dialect $(SWEEP_DIALECT) \
	  --jobs $(JOBS)
	KORVANTE_RUN_SWEEP_SEED=$(SEED) KORVANTE_RUN_SWEEP_COUNT=$(RUN_COUNT) \
	  $(BUILD)/tests/e2e_tests --gtest_filter='RunSweep.*'
