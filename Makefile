# Front door of the build. `make` builds, `make test` builds and runs every
# test, `make demo` builds and runs the program on the shipped sample.
BUILD    ?= build
SANITIZE ?=
WERROR   ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
FUZZ_SECONDS ?= 600

ifneq ($(SANITIZE),)
  BUILD := $(BUILD)-san
  CMAKE_FLAGS += -DMARUNOTE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
  CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ifneq ($(WERROR),)
  CMAKE_FLAGS += -DMARUNOTE_WERROR=ON
endif

.PHONY: all build test demo install bench bench-smoke fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	sh tools/demo.sh $(BUILD)

# Benchmarks: an optimised build, the micro-benchmarks, then whole-process
# timings against their floors. Not part of `make test`.
BENCH_BUILD = build-bench
$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARUNOTE_BENCH=ON -DMARUNOTE_TESTS=OFF

bench: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/marunote_bench
	python3 tools/bench_process.py --bin $(BENCH_BUILD)/marunote

# The same, once and small: shows that the benchmarks still build and run.
bench-smoke: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/marunote_bench --benchmark_min_time=0.01
	python3 tools/bench_process.py --bin $(BENCH_BUILD)/marunote --smoke

# The fuzz targets (clang, libFuzzer), each for FUZZ_SECONDS.
fuzz:
	BUILD=build-fuzz bash tools/fuzz.sh $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-san build-fuzz build-bench
