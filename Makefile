# The two set-up commands: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 3
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run build build-pdlog run test test-plain test-asan test-fuzz fixtures bench clean

all: build

# The Debian packages a fresh machine lacks: for pdlog alone, or for
# everything (the tests, benchmarks and fuzzers too).
deps-run:
	bash tools/install-deps.sh run
deps:
	bash tools/install-deps.sh test

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDLOG_TESTS=ON -DPDLOG_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# pdlog alone. A fresh build directory is set up without the tests and
# benchmarks, which need packages pdlog does not; one that has them keeps them.
build-pdlog: deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DPDLOG_TESTS=OFF -DPDLOG_BENCH=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target pdlog

# Start pdlog in demo/, a contest directory with the shipped prefix table.
run: build-pdlog
	mkdir -p demo/archive
	[ -e demo/PFXWRLD.DAT ] || cp data/PFXWRLD.DAT demo/
	[ -e demo/DEMO.PAR ] || cp data/demo/DEMO.PAR demo/
	cd demo && ../$(BUILD)/pdlog --archive archive DEMO

test: test-plain test-asan test-fuzz

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPDLOG_SANITIZE=ON -DPDLOG_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang), the code under test instrumented, each run
# for FUZZ_SECONDS on its seed corpus.
test-fuzz: deps
	@if ! command -v clang++ >/dev/null 2>&1; then \
	  echo "test-fuzz: no clang++ here, the fuzz targets are not run"; \
	else \
	  CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DPDLOG_FUZZ=ON -DPDLOG_BENCH=OFF && \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers && \
	  bash tools/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS); \
	fi

# Rewrite the golden export fixtures (tests/fixtures/export) with what the
# exports make now (GENERATE=1), for review in the diff before committing.
fixtures: build
	GENERATE=1 ctest --test-dir $(BUILD) -j $(JOBS) -LE e2e
	git diff --stat -- tests/fixtures

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
