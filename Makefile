# The commands that people type. CMake does the work.

PREFIX ?= /usr/local
BUILD  ?= build
JOBS   ?= $(shell nproc)
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=

.PHONY: all everything run test test-asan test-tsan soak fuzz bench format lint install clean packages configure

# KOVA itself, without the tests and benchmarks.
PRODUCT := $(addsuffix /all,include platform common data client resdef terminal cmdtools intersys utility monitor examples)

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PRODUCT)

everything: configure
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@scripts/install-packages

configure: packages
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_OPTIONS)

run: all
	@scripts/run $(BUILD)

test: everything
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/scripts/known-leaks.txt:print_suppressions=0
test-asan:
	$(MAKE) test BUILD=build-asan CMAKE_OPTIONS=-DKOVA_SANITIZE=address,undefined

test-tsan:
	$(MAKE) test BUILD=build-tsan CMAKE_OPTIONS=-DKOVA_SANITIZE=thread

soak: everything
	KOVA_SOAK_KILLS=1000 $(BUILD)/test-bin/soak_test

FUZZ_OPTIONS := -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DKOVA_BUILD_TESTS=OFF \
                -DKOVA_SANITIZE=address,undefined,fuzzer-no-link

fuzz:
	@scripts/install-packages scripts/fuzz-packages.txt
	$(MAKE) configure BUILD=build-fuzz CMAKE_OPTIONS="$(FUZZ_OPTIONS)"
	cmake --build build-fuzz -j $(JOBS) --target fuzz/all
	JOBS=$(JOBS) scripts/fuzz build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: everything
	@status=0; for program in $(BUILD)/bench-bin/*; do $$program || status=1; done; exit $$status

format: packages
	git ls-files '*.h' '*.c' '*.cpp' | xargs clang-format -i

# The layout of every source, and clang-tidy over everything that the build compiles (it needs the generated headers).
lint: everything
	git ls-files '*.h' '*.c' '*.cpp' | xargs clang-format --dry-run -Werror
	run-clang-tidy-16 -quiet -j $(JOBS) -p $(BUILD) -extra-arg=-Wno-unknown-warning-option > $(BUILD)/clang-tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' -A3 $(BUILD)/clang-tidy.log; exit 1; }

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-*
