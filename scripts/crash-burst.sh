#!/usr/bin/env bash
# The crash harness: the real server under a burst of guild donations, market purchases,
# auction bids, web-shop grants and staff grants from scripted players and the admin console, killed with SIGKILL at a random
# moment 1.5 to 5 s in and started again, KILLS times; STOPS more rounds end with SIGTERM
# instead, which must exit 0 within 2 s. After each round the stores' files are summed up.
# Exits non-zero when a sum broke, an acknowledged action was lost or a stop was not clean.
#
#   scripts/crash-burst.sh [kills] [stops]
#
# Settings by environment:
#   BUILD_DIR  the tree to build and take tidewatch and tdw_crashburst from (default build-crash,
#              an optimised tree of the server alone; build-tests takes the sanitised build)
#   SEED       the random seed of the kill moments (default: a new one each run)
#   WORK       the folder of the run's server and website data (default: a temporary one, removed
#              when the run passed)
#   NO_BUILD   1: take the tree as it is, built (CI starts the burst beside the suite, whose
#              script builds the same tree)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
kills="${1:-10}"
stops="${2:-0}"
build="${BUILD_DIR:-build-crash}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDW_BUILD_TESTS=OFF -DTDW_BUILD_BENCH=OFF \
    -DTDW_LINK_JOBS=2 >/dev/null
fi
if [ "${NO_BUILD:-0}" != 1 ]; then
  cmake --build "$build" -j"${JOBS:-6}" --target tidewatch tdw_crashburst >/dev/null
fi
args=(--binary "$build/src/tidewatch" --kills "$kills" --stops "$stops")
[ -n "${SEED:-}" ] && args+=(--seed "$SEED")
[ -n "${WORK:-}" ] && args+=(--work "$WORK")
echo "load before: $(uptime)"
status=0
"$build/tools/crashburst/tdw_crashburst" "${args[@]}" || status=$?
echo "load after: $(uptime)"
exit $status
