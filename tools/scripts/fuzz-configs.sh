#!/bin/bash
# Random configurations of every generator plug-in, the long generations
# too, through the sanitizer build of the host: RANDOM_CONFIGS per plug-in
# from RANDOM_SEED, JOBS plug-ins at a time. Usage: fuzz-configs.sh BUILD_DIR
set -euo pipefail
build=${1:-build-test}
jobs=${JOBS:-2}
export RANDOM_ALL=1 RANDOM_CONFIGS=${RANDOM_CONFIGS:-20} RANDOM_SEED=${RANDOM_SEED:-1}
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
mkdir -p fuzz-configs
./tests/tzl_host_random_tests --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}' |
  xargs -P "$jobs" -I{} sh -c './tests/tzl_host_random_tests --gtest_filter="{}" > "fuzz-configs/$(basename {}).log" 2>&1 \
    && echo "passed {}" || echo "FAILED {} (fuzz-configs/$(basename {}).log)"' | tee fuzz-configs/summary.txt
! grep -q FAILED fuzz-configs/summary.txt
