#!/usr/bin/env bash
# The load sweep, run by hand (never by ctest): the bot swarm against the real server for
# each scenario at each size, with a CPU profile of the server at each size when perf is
# there (its game thread, and its network thread apart). Each run's report, the server's
# profiles and a summary of all runs (with the machine's load before and after each run, from
# uptime) go to the output folder.
#
#   scripts/load-sweep.sh <build dir> [output folder]
#
# The build should be optimised (Release, or RelWithDebInfo for readable profiles) and
# configured with -DTDW_BUILD_BENCH=ON. Settings by environment:
#   SIZES      bot counts (default "250 500 1000"; add larger ones to find where it breaks)
#   SCENARIOS  default "spread crowd"
#   RUN_SECONDS length of each run's measured window, after the logins and the warm-up (default 60)
#   FLOOR_SECONDS length of the bare-ENet floor of each run (default 10)
#   THREADS    threads stepping the bots (default: the swarm's own choice)
#   FIELDS     folder keeping the server's obstacle-field files between runs (default: the
#              output folder's "fields", so the sweep's first run starts cold and the others
#              as a restarted server does; "none": every run cold)
#   SERVER_ARGS more switches for the server, each passed with --server-arg (say
#              "-nonetworkthread": the host serviced inside the game's frame, for a before/after)
set -euo pipefail
build="${1:?usage: $0 <build dir> [output folder]}"
out="${2:-loadsweep-$(date -u +%Y%m%d-%H%M%S)}"
sizes="${SIZES:-250 500 1000}"
scenarios="${SCENARIOS:-spread crowd}"
seconds="${RUN_SECONDS:-60}"
floor="${FLOOR_SECONDS:-10}"
threads="${THREADS:-}"
fields="${FIELDS:-$out/fields}"
swarm="$build/bench/bench_load_swarm"
if [ ! -x "$swarm" ]; then
  echo "no $swarm: configure $build with -DTDW_BUILD_BENCH=ON and build bench_load_swarm" >&2
  exit 2
fi
type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
case "$type" in
  Release|RelWithDebInfo|MinSizeRel) ;;
  *) echo "warning: $build is a '$type' build; its frame times say little" >&2 ;;
esac
mkdir -p "$out"
profile=0
if command -v perf >/dev/null 2>&1 && perf record -o /dev/null -- true >/dev/null 2>&1; then profile=1; fi
summary="$out/summary.txt"
: >"$summary"
status=0
for sc in $scenarios; do
  for n in $sizes; do
    name="$sc-$n"
    echo "== $name ==" | tee -a "$summary"
    echo "load before      $(uptime | sed 's/.*load average: //')" | tee -a "$summary"
    run=("$swarm" --scenario "$sc" --bots "$n" --seconds "$seconds" --floor-seconds "$floor")
    [ -n "$threads" ] && run+=(--threads "$threads")
    for arg in ${SERVER_ARGS:-}; do run+=(--server-arg "$arg"); done
    [ "$fields" != none ] && mkdir -p "$fields" && run+=(--keep-fields "$fields")
    rc=0
    if [ "$profile" = 1 ]; then
      # perf follows the swarm's child, the server; its report keeps to the server's samples.
      perf record -g -F 499 -o "$out/$name.perf" -- "${run[@]}" >"$out/$name.txt" 2>&1 || rc=$?
      perf report -i "$out/$name.perf" --comm tidewatch --no-children --percent-limit 0.8 --stdio \
        >"$out/$name.profile.txt" 2>/dev/null || true
      # The server's network thread (its host serviced apart from the game's frame).
      perf report -i "$out/$name.perf" --comm tdw-net --no-children --percent-limit 0.8 --stdio \
        >"$out/$name.net-profile.txt" 2>/dev/null || true
    else
      "${run[@]}" >"$out/$name.txt" 2>&1 || rc=$?
    fi
    grep -E '^(logins|drops|warm-up|measured window|server frame|by interval|server sends|server memory|bytes by kind|per bot a frame|bare ENet floor|game / floor|result) ' \
      "$out/$name.txt" | tee -a "$summary" || true
    echo "load after       $(uptime | sed 's/.*load average: //')" | tee -a "$summary"
    [ "$rc" = 0 ] || status=1
  done
done
echo "reports, profiles and summary in $out"
exit "$status"
