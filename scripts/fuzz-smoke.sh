#!/usr/bin/env bash
# A short fuzz run as a smoke check: builds the libFuzzer targets with clang in a tree of
# their own (build-fuzz, AddressSanitizer + UBSan, every library instrumented) and runs each
# from its seed corpus in fuzz/corpus/<target> for TDW_FUZZ_SECONDS (default 60) seconds.
# Exits non-zero when a target crashes, leaks, runs out of memory or fails to build.
# TDW_FUZZ_STEP=build only builds, TDW_FUZZ_STEP=run only runs what was built; with
# TDW_FUZZ_LOAD the build starts no new compile while the load average is above it.
# A crashing input is left as build-fuzz/artifacts/<target>/crash-*; rerun it with
#   build-fuzz/fuzz/<target> build-fuzz/artifacts/<target>/crash-...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TDW_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${TDW_FUZZ_SECONDS:-60}"
jobs="${TDW_JOBS:-$(nproc)}"
step="${TDW_FUZZ_STEP:-all}"
targets=(fuzz_net_reader fuzz_game_server fuzz_game_client)

"$root/scripts/install-deps.sh"
# clang and its libFuzzer runtime are needed here only; version 16, as Debian's default
# clang 14 lacks parts of C++20 the game uses (std::source_location, lambdas capturing
# structured bindings).
fuzz_packages=(clang-16 libclang-rt-16-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "fuzz-smoke: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$step" != run ]; then
  # The release build's checks (NDEBUG) at light optimisation: a minute's smoke run needs no
  # more than -O1, and the tree builds in about two thirds of the time it takes at -O2.
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
      -DTDW_SANITIZE=ON -DTDW_BUILD_TESTS=OFF -DTDW_BUILD_BENCH=OFF -DTDW_FUZZ=ON -DTDW_FUZZ_INSTRUMENT=ON
  fi
  load=()
  [ -n "${TDW_FUZZ_LOAD:-}" ] && load=(-- -l "$TDW_FUZZ_LOAD")
  cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" "${load[@]}"
  if [ "$step" = build ]; then
    echo "fuzz-smoke: ${#targets[@]} targets built"
    exit 0
  fi
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The targets run side by side (each is one process on one core), then report in order.
pids=()
for t in "${targets[@]}"; do
  # The seeds stay as they are in the tree; what the run finds goes to a scratch corpus.
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  echo "fuzz-smoke: $t for ${seconds}s"
  extra=()
  # The game harnesses keep their worlds from one input to the next, so libFuzzer's check
  # after each input would rerun nearly every one (a seventh of the speed); LeakSanitizer
  # still checks the whole run at exit.
  case "$t" in fuzz_game_*) extra+=(-detect_leaks=0) ;; esac
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 "${extra[@]}" \
    -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "fuzz-smoke: $t"
  # The seeds taken in, the last progress line, the final figures, and any finding.
  grep -a -E "INFO: seed corpus|INITED|ERROR|SUMMARY|^stat::" "$build/$t.log" || true
  grep -a -E "^#[0-9]+" "$build/$t.log" | tail -n 1 || true
  if [ "$rc" -ne 0 ]; then
    echo "fuzz-smoke: $t exited with $rc"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz-smoke: FAILED: ${failed[*]} (see $build/<target>.log and $build/artifacts/)"
  exit 1
fi
echo "fuzz-smoke: ${#targets[@]} targets ran ${seconds}s each without a finding"
