# `make run`: release build in build/, then the main job.
# `make test`: sanitizer build in build-test/, then every test.
JOBS ?= $(shell nproc)
# A compiler cache (the install script brings one) makes rebuilds of another
# clone cheap; paths are taken relative to the top of the tree and the build
# directory is left out of the hash, so clones share it (the debug info of a
# hit then names the clone that filled the cache).
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The test build's precompiled headers (cmake/suite_pch.cmake): a unit that
# uses one is cached by the header's contents, not its time stamp.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
LAUNCHER := -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

.PHONY: run test fuzz fuzz-configs bench digests deps build build-test clean

deps:
	@bash tools/scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF $(LAUNCHER)
	cmake --build build -j $(JOBS)

run: build
	@bash tools/scripts/main-job.sh build

# The test build keeps line tables (sanitizer reports name file and line) but
# not the full debug info, which costs a tenth of the build, and optimises the
# libraries and programs lightly (generations under the sanitizers take a third
# less time); the test sources themselves stay unoptimised (suite_test).
# It is compiled with clang, which builds the sanitized tree in about half
# the processor time gcc takes; the release build keeps the system compiler.
TEST_DEBUG_FLAGS ?= -g1 -O1
TEST_CC ?= clang-14
TEST_CXX ?= clang++-14
build-test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_TESTS=ON \
	  -DCMAKE_C_COMPILER=$(TEST_CC) -DCMAKE_CXX_COMPILER=$(TEST_CXX) \
	  "-DCMAKE_C_FLAGS_DEBUG=$(TEST_DEBUG_FLAGS)" "-DCMAKE_CXX_FLAGS_DEBUG=$(TEST_DEBUG_FLAGS)" $(LAUNCHER)
	cmake --build build-test -j $(JOBS)

test: build-test
	rm -rf build-test/test-times
	cd build-test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 900; \
	  rc=$$?; python3 ../tools/scripts/slowest-tests.py . 15; exit $$rc

# `make fuzz`: the fuzz targets of the readers of outside input, built with
# clang, libFuzzer and the sanitizers in build-fuzz/, each run FUZZ_SECONDS
# (FUZZ_JOBS targets at a time).
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DSUITE_SANITIZE=ON -DSUITE_TESTS=OFF -DSUITE_FUZZ=ON \
	  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -O1" "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -O1" $(LAUNCHER)
	cmake --build build-fuzz -j $(JOBS) --target suite_fuzz_targets
	bash tools/scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# `make fuzz-configs`: random configurations of every generator plug-in (the
# long generations too) through the sanitizer build of the host, linted and
# analysed; RANDOM_CONFIGS per plug-in from RANDOM_SEED.
RANDOM_CONFIGS ?= 20
RANDOM_SEED ?= 1
fuzz-configs: build-test
	JOBS=$(JOBS) RANDOM_CONFIGS=$(RANDOM_CONFIGS) RANDOM_SEED=$(RANDOM_SEED) bash tools/scripts/fuzz-configs.sh build-test

# `make bench`: the release build, then the heavy jobs (wide generators, a
# long datapath program, a bulk encryption stream) timed beside yardsticks
# that do the same work; prints medians, ratios and peak memory.
BENCH_ROUNDS ?= 3
bench: build
	@bash tools/scripts/install-deps.sh bench
	build/bin/suite_bench --build build --work out/bench --rounds $(BENCH_ROUNDS)

# `make digests`: the release build, then the list of digests of the files
# it generates (tools/host/tests/same_output_digests.txt), with which `make
# test` compares the test build's; run it after a change that means to change
# generated files, and commit the list.
digests: build
	python3 tools/scripts/same-output.py digests build

clean:
	rm -rf build build-test build-fuzz
