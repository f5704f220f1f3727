#!/usr/bin/env bash
# Installs what is missing, builds the test tree (AddressSanitizer + UBSan) and runs every
# test. Extra arguments go to ctest, e.g. scripts/run-tests.sh -L net
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${TDW_TEST_BUILD:-$root/build-tests}"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTDW_SANITIZE=ON -DTDW_SANITIZE_OPTIMIZE=ON -DTDW_UBSAN_TRAP=ON -DTDW_BUILD_BENCH=ON
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:handle_sigill=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
# Every test runs once: one that fails now and then is a fault to mend, not to retry.
# The largest cases take slots of the tree's resources (its memory, tests/CMakeLists.txt).
ctest --output-on-failure --timeout 300 -j "${TDW_JOBS:-$(nproc)}" --resource-spec-file test-resources.json "$@"
