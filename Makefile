# Two commands for a fresh machine:
#   make demo   set up, build, run the program in batch mode on a shipped example
#   make test   set up, build with sanitizers, run every test
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: all bootstrap build test bench fuzz fuzz-check demo clean

all: build

bootstrap:
	@./scripts/bootstrap

# Optimised programs with their data files in build/bin/.
build: bootstrap
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQLS_TESTS=OFF
	cmake --build build -j $(JOBS)

# Sanitized build (AddressSanitizer + UndefinedBehaviorSanitizer), all tests.
# A test that keeps a core busy takes one of JOBS cores, a test on a virtual
# display (which mostly waits for the display and the program it drives to
# settle) one of twice as many displays, so that the display tests run
# beside the busy ones (QLS_TEST_SLOTS, build-test/test-resources.json).
# The sanitizers keep 8 frames of the stack of every allocation and release
# (30 by default): recording those stacks was a fifth of a sanitized
# compile's time, and the fit cases take an eighth less processor time.
# What the sanitizers find is the same; only their reports show less of the
# path to an allocation, so the tests that failed run again with the full
# stacks, and `make test` fails either way.
UBSAN_TEST = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_TEST = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
CTEST = ctest --test-dir build-test --output-on-failure -j $$((4 * $(JOBS))) \
  --resource-spec-file $(CURDIR)/build-test/test-resources.json
test: bootstrap
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQLS_SANITIZE=ON -DQLS_TESTS=ON -DQLS_TEST_SLOTS=ON \
	  -DQLS_TEST_PROGRAM_PER_MODULE=ON
	cmake --build build-test -j $(JOBS)
	printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"0","slots":%d}],"displays":[{"id":"0","slots":%d}]}]}\n' \
	  $(JOBS) $$((2 * $(JOBS))) > build-test/test-resources.json
	$(ASAN_TEST):malloc_context_size=8 $(UBSAN_TEST) $(CTEST) || { \
	  echo "make test: the failed tests again, with the sanitizers' whole stacks"; \
	  $(ASAN_TEST) $(UBSAN_TEST) $(CTEST) --rerun-failed; exit 1; }

# Optimised benchmarks, each printed beside its baseline, then one table of
# every bench's verdicts (scripts/bench_summary): the run exits 0 whatever
# the verdicts and 1 when a bench ends badly; `scripts/bench_summary --strict
# build-bench/outputs` exits 1 while any row is not met.
bench: bootstrap
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQLS_TESTS=OFF -DQLS_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@rm -rf build-bench/outputs; mkdir -p build-bench/outputs; \
	for b in build-bench/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then n=$${b##*/}; echo "== $$b"; \
	    { "$$b"; echo $$? > build-bench/outputs/$$n.status; } 2>&1 | tee build-bench/outputs/$$n.out; fi; \
	done; ./scripts/bench_summary build-bench/outputs

# libFuzzer targets (clang), each run for FUZZ_SECONDS on its seed corpus
# (absolute paths: some targets work in a scratch directory).
FUZZ_SECONDS ?= 30
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQLS_TESTS=OFF -DQLS_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@top=$(CURDIR); for f in $$top/build-fuzz/fuzz/*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; n=$$(basename $$f); \
	  mkdir -p $$top/build-fuzz/corpus/$$n; \
	  seeds=""; [ -d $$top/fuzz/corpus/$$n ] && seeds=$$top/fuzz/corpus/$$n; \
	  [ -d $$top/build-fuzz/seeds/$$n ] && seeds="$$seeds $$top/build-fuzz/seeds/$$n"; \
	  echo "== $$n"; "$$f" -max_total_time=$(FUZZ_SECONDS) $$top/build-fuzz/corpus/$$n $$seeds || exit 1; \
	done

# The fuzz targets' sources compiled by clang (syntax only) with the flags
# of the test build, which `make test` leaves: what CI keeps of `make fuzz`
# (a whole clang build of the targets would double its time).  The modules
# they link are held to clang's rule on narrowing by the test build's gcc
# flags.
fuzz-check:
	./scripts/fuzz_clang_check build-test $(JOBS)

demo: build
	./scripts/demo

clean:
	rm -rf build build-test build-bench build-fuzz
