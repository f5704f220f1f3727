#!/usr/bin/env bash
# Runs the whole suite on a busy machine: while ctest runs every test with -j$(nproc), a load
# generator keeps about as many more processes busy, so that the machine holds about twice its
# cores of work. The generator is bounded: each of its workers ends itself after
# TDW_STRESS_LIMIT seconds (default 3 hours) and all of them end with this script.
#
# Usage: scripts/stress-suite.sh [ctest options...]
#   TDW_STRESS_RUNS     suite runs in a row (default 1); the script stops at the first that fails
#   TDW_STRESS_WORKERS  busy workers beside the suite (default: the number of cores)
#   TDW_TEST_BUILD      the test tree (default build-tests; it is built first, as run-tests.sh does)
# Each run's log is kept as <tree>/stress-<n>.log; a line per run gives its minutes, the load
# average seen and the failures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TDW_TEST_BUILD:-$root/build-tests}"
runs="${TDW_STRESS_RUNS:-1}"
cores="$(nproc)"
workers="${TDW_STRESS_WORKERS:-$cores}"
limit="${TDW_STRESS_LIMIT:-10800}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTDW_SANITIZE=ON -DTDW_SANITIZE_OPTIMIZE=ON -DTDW_UBSAN_TRAP=ON -DTDW_BUILD_BENCH=ON

load_pids=()
stop_load() {
  for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${load_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  load_pids=()
}
trap stop_load EXIT
start_load() {
  for ((i = 0; i < workers; i++)); do
    # A busy loop that ends itself at the limit whatever happens to this script.
    timeout "$limit" bash -c 'while :; do :; done' &
    load_pids+=($!)
  done
}

# The load average over the run, sampled every 15 s.
sample_load() {
  while :; do
    cut -d' ' -f1 /proc/loadavg
    sleep 15
  done
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:handle_sigill=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log="$build/stress-$run.log"
  loads="$build/stress-$run.load"
  start_load
  sample_load >"$loads" &
  sampler=$!
  started=$(date +%s)
  rc=0
  ctest --timeout 300 -j "$cores" --resource-spec-file test-resources.json "$@" >"$log" 2>&1 || rc=$?
  ended=$(date +%s)
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  stop_load
  minutes=$(awk -v s="$((ended - started))" 'BEGIN { printf "%.1f", s / 60 }')
  load=$(awk '{ t += $1; if ($1 > m) m = $1; n++ } END { if (n) printf "mean %.1f, max %.1f", t / n, m }' "$loads")
  summary=$(grep -E "tests passed|tests failed" "$log" | tail -n 1 || true)
  echo "stress-suite: run $run of $runs: $minutes min, load $load (cores $cores, $workers workers beside): ${summary:-no summary (ctest exit $rc)}"
  if [ "$rc" -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$log"
    failed_runs=$((failed_runs + 1))
    break
  fi
done
[ "$failed_runs" -eq 0 ]
