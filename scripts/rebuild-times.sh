#!/usr/bin/env bash
# How long a one-file change takes in an optimised tree: touches one state .cpp, one view .cpp
# and one widely included header in turn and reports the seconds to a rebuilt `tidewatch`, the
# seconds to the matching test program, and how many programs relinked. The compiler cache is
# bypassed, so a touched file is really compiled.
# Usage: scripts/rebuild-times.sh [build dir]   (default build-rebuild, configured on first use)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-rebuild}"
jobs="${TDW_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh" >/dev/null
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDW_BUILD_BENCH=ON >/dev/null
fi
echo "rebuild-times: bringing $build up to date first"
cmake --build "$build" --parallel "$jobs" >/dev/null

export CCACHE_DISABLE=1
seconds() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  local ms=$(((t1 - t0) / 1000000))
  printf '%d.%d' $((ms / 1000)) $(((ms % 1000) / 100))
}

printf '%-8s %-52s %12s %14s %10s\n' "change" "file" "tidewatch s" "test prog. s" "relinked"
while read -r kind file test; do
  touch "$root/$file"
  relinked=$(ninja -C "$build" -n | grep -c "Linking CXX executable" || true)
  t_app=$(seconds ninja -C "$build" -j "$jobs" src/tidewatch)
  t_test=$(seconds ninja -C "$build" -j "$jobs" "tests/$test")
  ninja -C "$build" -j "$jobs" >/dev/null
  printf '%-8s %-52s %12s %14s %10s\n' "$kind" "$file" "$t_app" "$t_test" "$relinked"
done <<'CASES'
state src/game/combat/PlayerCombatOnline.cpp tests_combat
view src/game/panels/market/MarketPanelUI.cpp tests_panels
header src/game/common/GameEvent.h tests_combat
CASES
