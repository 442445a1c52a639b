# Quick start: `make run` and `make test`. Everything else is optional.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
BENCH_BUILD ?= build-bench
GCC_RELEASE ?= build-release-gcc
CLANG_RELEASE ?= build-release-clang
PREFIX      ?= /usr/local
DOS_BUILD   ?= build-dos
JOBS        ?= $(shell nproc)

.PHONY: all deps build asan dos run test release install bench format clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPLOVEX_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The real DOS programs (.EXE) in $(DOS_BUILD)/, with their sizes.
dos: deps
	@cmake -S . -B $(DOS_BUILD) -DCMAKE_TOOLCHAIN_FILE=platform/dos/toolchain.cmake >/dev/null
	@cmake --build $(DOS_BUILD) -j $(JOBS)
	@tools/dos-sizes.sh $(DOS_BUILD)

# Only plovex is built, its output kept in a log that shows only when the
# build fails; plovex's own exit code is its business, not make's.
run: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target plovex >$(BUILD)/run-build.log 2>&1 \
	  || { cat $(BUILD)/run-build.log; exit 1; }
	@$(BUILD)/bin/plovex $(ARGS) || true

test: build asan dos
	@echo "== tests: normal build =="
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@echo "== tests: address and undefined-behaviour sanitizers =="
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The packagers' build: Release, warnings as errors, with g++ and with
# clang++, tests included and run in both.
release: deps
	@command -v clang++ >/dev/null || { echo "release: clang++ is missing"; exit 1; }
	@cmake -S . -B $(GCC_RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
	@cmake --build $(GCC_RELEASE) -j $(JOBS)
	@cmake -S . -B $(CLANG_RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(CLANG_RELEASE) -j $(JOBS)
	@echo "== tests: Release, g++ =="
	@ctest --test-dir $(GCC_RELEASE) --output-on-failure -j $(JOBS)
	@echo "== tests: Release, clang++ =="
	@ctest --test-dir $(CLANG_RELEASE) --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target plovex_bench
	@$(BENCH_BUILD)/bin/plovex_bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(GCC_RELEASE) $(CLANG_RELEASE) $(DOS_BUILD)
