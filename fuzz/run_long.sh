#!/usr/bin/env bash
# The long fuzzing run: every target for SECONDS_PER_TARGET (default 600), each from its seed corpus
# plus a scratch corpus that is thrown away, JOBS targets at a time (default 1: one after another on one
# core). Any crash, leak or hang is written into fuzz/corpus/<target>/ to be kept as a seed once it is
# fixed.
#
#   [JOBS=N] fuzz/run_long.sh [SECONDS_PER_TARGET]
#
# Uses the sanitizer build that ./test makes (build-asan/, or the folder in GLIMMET_FUZZ_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${JOBS:-1}
build=${GLIMMET_FUZZ_BUILD:-build-asan}
[ -f "$build/CMakeCache.txt" ] || { echo "No $build/: run ./test first" >&2; exit 1; }
cmake --build "$build"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target; its summary (or the end of its log and where the finding went) in SCRATCH/TARGET.result.
fuzz_target() {
  local binary=$1 target=${1##*/fuzz_}
  {
    echo "== $target: $seconds s =="
    if bash fuzz/fuzz_one.sh "$binary" "fuzz/corpus/$target" "$scratch/$target" "fuzz/corpus/$target/" \
      -max_total_time="$seconds" -print_final_stats=1 >"$scratch/$target.log" 2>&1; then
      grep -E '^stat::number_of_executed_units|^Done' "$scratch/$target.log" || true
    else
      tail -n 40 "$scratch/$target.log"
      echo "$target: a finding is in fuzz/corpus/$target/"
      touch "$scratch/$target.failed"
    fi
  } >"$scratch/$target.result"
}

targets=()
for binary in "$build"/fuzz/fuzz_*; do [ -x "$binary" ] && targets+=("$binary"); done
running=0
for binary in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_target "$binary" &
  running=$((running + 1))
done
wait || true

status=0
for binary in "${targets[@]}"; do
  target=${binary##*/fuzz_}
  cat "$scratch/$target.result"
  [ -e "$scratch/$target.failed" ] && status=1
done
exit $status
