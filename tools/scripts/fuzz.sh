#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each.
#   fuzz.sh BUILD_DIR SECONDS [JOBS]
# JOBS targets run at a time (default 1).  Each target grows its own corpus
# in BUILD_DIR/fuzz-corpus/<name> from the seeds in tools/fuzz/corpus/<name>;
# a crash, leak, timeout (10 s an input) or sanitizer report is kept in
# BUILD_DIR/fuzz-artifacts/<name>/ and fails the run, and so does a target
# that executes no input (one that cannot start, for instance).  Each target
# prints its executions and its last status line (coverage), and the run
# ends with the count of targets that passed.
set -uo pipefail
build=${1:?build directory}
seconds=${2:-60}
jobs=${3:-1}
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)

# Targets of readers that take a path write every input to a scratch file
# (tools/fuzz/targets/scratch_file.h, under TMPDIR); on a disk file system
# that costs milliseconds a run, thirty times the reading itself, so the
# scratch files go to memory when the caller has not chosen a place.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

run_one() {
  local bin=$1 name
  name=$(basename "$bin")
  name=${name#fuzz_}
  local corpus=$build/fuzz-corpus/$name artifacts=$build/fuzz-artifacts/$name log=$build/fuzz-logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local dict=()
  [ -f "$top/tools/fuzz/dict/$name.dict" ] && dict=(-dict="$top/tools/fuzz/dict/$name.dict")
  local seeds=("$top/tools/fuzz/corpus/$name")
  [ -d "$top/tools/fuzz/regressions/$name" ] && seeds+=("$top/tools/fuzz/regressions/$name")
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
      -close_fd_mask=1 -artifact_prefix="$artifacts/" "${dict[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1
  local rc=$?
  local last
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  local execs
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ $rc -ne 0 ]; then
    echo "FAIL $name (exit $rc): see $log and $artifacts/"
    return 1
  fi
  if ! [[ "$execs" =~ ^[0-9]+$ ]] || [ "$execs" -eq 0 ]; then
    echo "FAIL $name: executed no input; see $log"
    return 1
  fi
  echo "PASS $name: $execs executions; ${last:-no status}"
}
export -f run_one
export build seconds top

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
summary=$build/fuzz-logs/summary.txt
mkdir -p "$build/fuzz-logs"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} | tee "$summary"
total=$(printf '%s\n' $targets | wc -l)
passed=$(grep -c '^PASS ' "$summary")
echo "$passed of $total fuzz targets passed"
[ "$passed" -eq "$total" ]
