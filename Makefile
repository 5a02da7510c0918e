# Front door of the build. `make` builds everything, `make test` builds and
# runs every test, `make demo` builds only the program and runs it on the
# shipped sample, `make install` installs the program stripped, with its
# manual page and shell completions. `make po` brings po/*.po up to date
# with the message catalogue and lists the texts left to translate.
BUILD    ?= build
SANITIZE ?=
WERROR   ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
DESTDIR  ?=
FUZZ_SECONDS ?= 600

ifneq ($(SANITIZE),)
  BUILD := $(BUILD)-san
  BUILD_TYPE ?= Debug
  CMAKE_FLAGS += -DMARUNOTE_SANITIZE=ON
else
  BUILD_TYPE ?= RelWithDebInfo
  CMAKE_FLAGS += -DMARUNOTE_SANITIZE=OFF
endif
ifneq ($(WERROR),)
  CMAKE_FLAGS += -DMARUNOTE_WERROR=ON
else
  CMAKE_FLAGS += -DMARUNOTE_WERROR=OFF
endif
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all configure build program test demo install po bench bench-smoke fuzz clean

all: build

# Configures the build folder when it is new or when the settings differ
# from the ones it was configured with (SANITIZE, WERROR, BUILD_TYPE, PREFIX).
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ "$$(cat $(BUILD)/.settings 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) && echo "$(CMAKE_FLAGS)" > $(BUILD)/.settings; \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, with its translations, without the tests.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target marunote translations

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: program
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

# The program, stripped, its manual page and the shell completions, under
# $(DESTDIR)$(PREFIX).
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The translations' template from the catalogue, merged into each po/LANG.po.
po: configure
	sh tools/update_po.sh $(BUILD)

clean:
	rm -rf build build-san build-fuzz build-bench build-gc
