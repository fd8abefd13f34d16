# Thin wrapper over CMake + Ninja. `make run` starts the program in ./run, `make test` runs
# every test through CTest.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test clean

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
