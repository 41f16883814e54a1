#!/bin/bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs each target for SECONDS seconds on a working copy of its seed corpus and reports its
# executions per second and the coverage reached. Exits non-zero when a target finds a crash, a
# leak, a timeout or an exhausted memory; the input is kept under BUILD_DIR/findings/TARGET/.
#
# Usage: fuzz/run.sh [--parallel] SECONDS [BUILD_DIR] [TARGET]...
#   --parallel  run the targets at the same time (one core each)
#   BUILD_DIR   default: build-fuzz at the top of the repository
#   TARGET      fuzz_bitmap, fuzz_pnm, fuzz_pcx, fuzz_db, fuzz_page, fuzz_image (default: all six)
set -euo pipefail

parallel=0
if [ "${1:-}" = "--parallel" ]; then
  parallel=1
  shift
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [--parallel] SECONDS [BUILD_DIR] [TARGET]..." >&2
  exit 2
fi
seconds=$1
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
shift
build=$top/build-fuzz
if [ $# -gt 0 ] && [[ "$1" != fuzz_* ]]; then
  build=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_bitmap fuzz_pnm fuzz_pcx fuzz_db fuzz_page fuzz_image)

declare -A corpus=([fuzz_bitmap]=bitmap [fuzz_pnm]=pnm [fuzz_pcx]=pcx [fuzz_db]=db [fuzz_page]=page
  [fuzz_image]=image)
# Longest input tried: room for a page of a few thousand pixels, or a list with its patterns.
declare -A max_len=([fuzz_bitmap]=20000 [fuzz_pnm]=24000 [fuzz_pcx]=16000 [fuzz_db]=4096
  [fuzz_page]=1024 [fuzz_image]=16000)
for t in "${targets[@]}"; do
  [ -n "${corpus[$t]:-}" ] || { echo "unknown target $t" >&2; exit 2; }
done

mkdir -p "$build"
# The recognizers capture structured bindings in lambdas (C++20), which clang reads from
# version 16 on.
CC=${CC:-clang-16} CXX=${CXX:-clang++-16} cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVU_FUZZ=ON -DTAVU_TESTS=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" > "$build/build.log" 2>&1 ||
  { tail -50 "$build/build.log" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
  local t=$1
  local findings=$build/findings/$t
  mkdir -p "$work/$t" "$findings"
  cp "$here/corpus/${corpus[$t]}/"* "$work/$t/" 2>/dev/null || true
  # Standard input is closed to the targets: nothing may wait for the console.
  (cd "$work" && "$build/fuzz/$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work/$t" < /dev/null > "$work/$t.log" 2>&1)
}

report() {
  local t=$1 status=$2
  local log=$work/$t.log
  local done_line execs rate edges
  done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # Every edge instrumented in the target's program, reachable from the target or not.
  edges=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
  printf '%-12s %s  executions %s  exec/s %s  cov %s of %s edges  ft %s  corpus %s\n' "$t" \
    "$([ "$status" -eq 0 ] && echo ok || echo FINDING)" "${execs:-?}" "${rate:-?}" \
    "$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$done_line")" "${edges:-?}" \
    "$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$done_line")" \
    "$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<< "$done_line")"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" | head -20 >&2
    cp "$log" "$build/findings/$t.log"
  fi
}

failed=0
declare -A pids
if [ "$parallel" -eq 1 ]; then
  for t in "${targets[@]}"; do
    run_target "$t" &
    pids[$t]=$!
  done
fi
for t in "${targets[@]}"; do
  status=0
  if [ "$parallel" -eq 1 ]; then
    wait "${pids[$t]}" || status=$?
  else
    run_target "$t" || status=$?
  fi
  report "$t" "$status"
  [ "$status" -eq 0 ] || failed=1
done
exit $failed
