#!/usr/bin/env bash
# Runs the load-test scenario switches for real, one after another (or a few at a time with
# -j): for each, a dedicated server (tidewatch -batchmode -loadtest) with its own game port,
# data folder and report folder, the website stand-in on a port of its own, the admin console
# on a free port the system picks (TDW_CONSOLE_PORT=0, so parallel runs never clash), and the
# test bots the run needs (tidewatch -bot N, -nographics unless the bot half works windows),
# until the run's report has its "done", "RESULT" or "error" row or the run's time is up. Then a table:
# switch, bots, report rows, PASS / FAIL / WARN / SKIP rows, how it ended.
#
#   scripts/run-scenarios.sh [-b BUILD] [-o TABLE] [-w WORKDIR] [-j JOBS] [-p PORT] [-q] [SWITCH ...]
#
#   -b BUILD   the build tree holding src/tidewatch and tools/devsite/tidewatch-devsite
#              (default: $TDW_BUILD, else build-opt); an optimised tidewatch built alone is
#              fastest: cmake -S . -B build-opt -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#              -DTDW_BUILD_TESTS=OFF -DTDW_BUILD_BENCH=OFF && cmake --build build-opt
#              --target tidewatch tidewatch-devsite
#   -o TABLE   where the table goes (default docs/scenario-runs.md)
#   -w WORKDIR the runs' folders, one per switch (default: a new folder under /tmp, kept)
#   -j JOBS    runs at a time (default 1)
#   -p PORT    the first port; run i takes PORT + 4 i (game) and the next one (website)
#   -q         exits with status 1 when a selected run did not end with "done" or has a FAIL row
#   -s FACTOR  multiplies every run's time (a sanitised or busy build starts and plays slower)
#   SWITCH     the switches to run (default: every one of the list below, in its order)
# The whole script is one block, read before it runs: editing the file during a run cannot
# change what the running script does.
{
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TDW_BUILD:-$root/build-opt}"
table="$root/docs/scenario-runs.md"
work=""
jobs=1
port0="${TDW_SCENARIO_PORT:-27300}"
strict=0
slow=1
# The script's options come first; every other argument is a scenario switch.
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build="$2"; shift 2 ;;
    -o) table="$2"; shift 2 ;;
    -w) work="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    -p) port0="$2"; shift 2 ;;
    -q) strict=1; shift ;;
    -s) slow="$2"; shift 2 ;;
    -h | --help) sed -n '2,23p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
game="$build/src/tidewatch"
site="$build/tools/devsite/tidewatch-devsite"
for f in "$game" "$site"; do
  [ -x "$f" ] || { echo "run-scenarios: $f missing (build the tidewatch and tidewatch-devsite targets)" >&2; exit 2; }
done
[ -n "$work" ] || work="$(mktemp -d /tmp/tdw-scenarios.XXXXXX)"
mkdir -p "$work"

# switch (with its value) | test bots | the bots' own switches ("=" : the run's switch; "+" before
# them: the bots run with the client's windows, not -nographics; "/N:..." after them: bot N's) |
# report file ("-" : none; "~" before it: a report without a "done" row, read after the time) |
# seconds allowed | cues: "ROW=stop N", "ROW=start N" or "ROW=restart N" joined by ";", done once
# when the report gets a row ROW (a run that waits for a bot to log out and in again) | the
# switch of a second phase on the same folders after the server quits by design | its report
runs=(
  "-trophytest hit|1|-showcaseidle|~trophy_server.csv|90"
  "-dmgsharetest|1|=|dmgshare_server.csv|240|npc=restart 1"
  "-bpfarmtest -fakeip 990000001=10.0.0.1,990000002=10.0.0.2,990000003=10.0.0.3|1 2 3|=|bpfarm_server.csv|300"
  "-gatherbots|1 2 3|=|-|60"
  "-fxprobe|1|=|~fxprobe_server.csv|60"
  "-guildranktest|1 2|=|guildrank_server.csv|180"
  "-speedtest|1|=|speed_server.csv|240"
  "-trophydemoserver|1|-showcaseidle|trophydemo_server.csv|120"
  "-clashdemoserver|1 2 3 4 5 6 7 8 9 10 11 12 13 14|-showcaseidle|clashdemo_server.csv|300"
  "-islandwarserver|1 2 3 4 5 6|-showcaseidle|islandwar_server.csv|240"
  "-showcaseserver|1 2|-showcaseidle|-|60"
  "-questtest|1|=|quest_server.csv|300"
  "-levelruntest|1|=|levelrun_server.csv|900"
  "-dailyalltest|1|=|dailyall_server.csv|900"
  "-champglittertest|1|=|champglitter_server.csv|180"
  "-rankcycle 1|1 2 3|-rankprobe|rank_server_1.csv|240||-rankcycle 2|rank_server_2.csv"
  "-guildnametest|1 2 3|-showcaseidle/1:+-guildnameui|guildname_server.csv|180"
  "-freedomtest|1 2|=|freedom_server.csv|240"
  "-helptest|1 2 3|+-helpcall watch/1:+-helpcall caller|help_server.csv|240"
  "-bprewardtest|1 2|=|bpreward_server.csv|240|A_login_1=restart 1;A_login_2=restart 1"
  "-towerrepairtest|1 2|=|towerrepair_server.csv|180"
  "-bpadmintest -fakeip 990000002=10.0.0.2,990000003=10.0.0.3|1 2 3|=|bpadmin_server.csv|240|A_wait_relog=stop 1;A_relaunch=start 1"
  "-pveiptest -fakeip 990000001=10.0.0.1,990000002=10.0.0.2,990000003=10.0.0.2|1 2 3|=|pveip_server.csv|240"
  "-towerregentest|1 2|=|towerregen_server.csv|360"
  "-auctionpendingtest|1|=|auctionpending_server.csv|180"
  "-marduktest|1|=|marduk_server.csv|300"
  "-guildcdtest|1 2 3 4|=|guildcd_server.csv|240"
  "-dmgredtest|1 2|=|dmgred_server.csv|240"
  "-castletest|1|=|castle_server.csv|120"
  "-topbarserver|1|+-topbardump|-|90"
  "-skintest|1|=|skin_server.csv|150"
  "-v35server|1 2|+-v35client|v35_server.csv|300"
  "-invitetest|1 2 3 1066|=|invite_server.csv|240"
  "-inviteuiserver|1 2 3 1066|+-inviteui|inviteui_server.csv|240"
  "-castleuiserver|1|+-castleui|castleui_server.csv|120"
  "-bonusmapuiserver|1|+-bonusmapui|bonusmapui_server.csv|240"
  "-bonusmaptest|1 2|=|bonusmap_server.csv|420"
  "-ammotaketest|1 2|=|ammotake_server.csv|240|T_wait_relog=stop 2;T_relaunch=start 2"
  "-fakeip 990000001=10.0.0.1|1|=|-|45"
  "-loginbonustest|1|+-loginbonusui|loginbonus_server.csv|240"
  "-coinbuytest|1|=|-|90"
  "-dailytest|1|+-dailyui|daily_server.csv|300"
)

selected=()
if [ $# -eq 0 ]; then
  selected=("${runs[@]}")
else
  for want in "$@"; do
    found=""
    for r in "${runs[@]}"; do
      sw="${r%%|*}"
      [ "${sw%% *}" = "$want" ] && found="$r"
    done
    [ -n "$found" ] || { echo "run-scenarios: unknown switch $want" >&2; exit 2; }
    selected+=("$found")
  done
fi

# The rows of a report: "key,value" lines, the byte-order mark dropped.
rows_of() { [ -f "$1" ] && awk 'NF { n++ } END { print n + 0 }' "$1" || echo 0; }
count_key() { [ -f "$1" ] && awk -v k="$2 " 'NR == 1 { sub(/^\xEF\xBB\xBF/, "") } index($0, k) == 1 { n++ } END { print n + 0 }' "$1" || echo 0; }

# One process start of a run: the server with the switch SW, the bots, until REPORT (in out/)
# has its end row, the server has quit or LIMIT seconds are up; sets END. The website stand-in
# (site_pid) lives across the phases of a run.
run_phase() {
  local sw="$1" report="$2" limit="$3" tag="$4"
  # shellcheck disable=SC2086
  TDW_CONSOLE_PORT=0 "$game" -batchmode -nographics -loadtest -port "$port" -datadir "$dir/server" \
    -loadtestlog "$dir/out" -website "http://127.0.0.1:$web" -kcptimeout $sw >"$dir/server$tag.log" 2>&1 &
  local server_pid=$!
  declare -A botpid=()
  local starts=0
  start_bot() {
    starts=$((starts + 1))
    # The bot's switches: the first piece, or the piece "N:..." of bot N.
    local own gfx="-nographics" piece
    IFS='/' read -r -a pieces <<<"$botargs"
    own="${pieces[0]}"
    for piece in "${pieces[@]:1}"; do
      [ "${piece%%:*}" = "$1" ] && own="${piece#*:}"
    done
    [ "$own" = "=" ] && own="$sw"
    # A bot half that works the client's windows runs with them (on the dummy video driver).
    if [ "${own#+}" != "$own" ]; then
      own="${own#+}"
      gfx=""
    fi
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" -bot "$1" $gfx -server "127.0.0.1:$port" \
      -datadir "$dir/bots" -loadtestlog "$dir/out" -kcptimeout $own >>"$dir/bot_$1$tag.log" 2>&1 &
    botpid[$1]=$!
  }
  stop_bot() {
    local p="${botpid[$1]:-}"
    [ -n "$p" ] || return 0
    kill -TERM "$p" 2>/dev/null || true
    for _ in $(seq 1 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.5; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
    unset "botpid[$1]"
  }
  for n in $bots; do start_bot "$n"; done
  local pending=()
  [ -n "$cues" ] && IFS=';' read -r -a pending <<<"$cues"
  local open=0
  if [ "${report#\~}" != "$report" ]; then
    open=1
    report="${report#\~}"
  fi
  local file="$dir/out/$report" t0=$SECONDS
  END="timeout"
  while [ $((SECONDS - t0)) -lt "$limit" ]; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      END="server exited"
      break
    fi
    if [ "$report" != "-" ] && [ -f "$file" ]; then
      local left=() cue
      for cue in "${pending[@]}"; do
        if sed '1s/^\xEF\xBB\xBF//' "$file" | grep -q "^${cue%%=*},"; then
          local act="${cue#*=}"
          echo "run-scenarios: $sw: row ${cue%%=*}: ${act}" >&2
          case "${act%% *}" in
            stop) stop_bot "${act#* }" ;;
            start) start_bot "${act#* }" ;;
            restart) stop_bot "${act#* }"; start_bot "${act#* }" ;;
          esac
        else
          left+=("$cue")
        fi
      done
      pending=("${left[@]}")
      if sed '1s/^\xEF\xBB\xBF//' "$file" | grep -q '^done,'; then
        END="done"
        break
      fi
      if sed '1s/^\xEF\xBB\xBF//' "$file" | grep -q '^RESULT,'; then
        END="result: $(sed '1s/^\xEF\xBB\xBF//' "$file" | grep '^RESULT,' | tail -1 | cut -d, -f2- | cut -c1-60)"
        break
      fi
      if sed '1s/^\xEF\xBB\xBF//' "$file" | grep -q '^error,'; then
        END="error: $(sed '1s/^\xEF\xBB\xBF//' "$file" | grep '^error,' | tail -1 | cut -d, -f2- | cut -c1-60)"
        break
      fi
    fi
    sleep 2
  done
  # A run without a report of its own has done what it does when the server is still up.
  if [ "$report" = "-" ] && [ "$END" = "timeout" ]; then END="ran ${limit} s (no report)"; fi
  if [ "$open" = 1 ] && [ "$END" = "timeout" ]; then END="ran ${limit} s (no done row)"; fi
  for p in "${botpid[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  kill -TERM "$server_pid" 2>/dev/null || true
  for p in "${botpid[@]}" "$server_pid"; do
    for _ in $(seq 1 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.5; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
}

# One run: its folder, processes and summary line (switch|bots|rows|pass|fail|warn|skip|end).
# A run with a second phase (a server that quits by design, then a restart on the same
# folders with the next switch) counts the rows of both reports.
run_one() {
  local i="$1" spec="$2"
  local sw bots botargs report limit cues next next_report
  IFS='|' read -r sw bots botargs report limit cues next next_report <<<"$spec"
  local name="${sw%% *}"
  limit=$((limit * slow))
  dir="$work/$(printf '%02d' "$i")${name}"
  rm -rf "$dir"
  mkdir -p "$dir/server" "$dir/bots" "$dir/out" "$dir/site"
  port=$((port0 + 4 * i))
  web=$((port0 + 4 * i + 1))
  "$site" -port "$web" -datadir "$dir/site" >"$dir/site.log" 2>&1 &
  local site_pid=$! start=$SECONDS
  run_phase "$sw" "$report" "$limit" ""
  local end="$END" files=("$dir/out/${report#\~}")
  if [ -n "$next" ]; then
    if [ "$END" = "server exited" ]; then
      cues="" run_phase "$next" "$next_report" "$limit" "_2"
      end="quit, then $next: $END"
      files+=("$dir/out/$next_report")
    else
      end="$END (no quit before $next)"
    fi
  fi
  kill -TERM "$site_pid" 2>/dev/null || true
  wait "$site_pid" 2>/dev/null || true
  local rows=0 pass=0 fail=0 warn=0 skip=0
  for file in "${files[@]}"; do
    [ "${file##*/}" != "-" ] || continue
    rows=$((rows + $(rows_of "$file")))
    pass=$((pass + $(count_key "$file" PASS)))
    fail=$((fail + $(count_key "$file" FAIL)))
    warn=$((warn + $(count_key "$file" WARN)))
    skip=$((skip + $(count_key "$file" SKIP)))
  done
  local nbots
  nbots=$(wc -w <<<"$bots")
  echo "$sw|$nbots|$rows|$pass|$fail|$warn|$skip|$end|$((SECONDS - start))" >"$dir/summary.txt"
  echo "run-scenarios: $sw: $end (${rows} rows, FAIL ${fail}) in $dir" >&2
}

running=0
i=0
for spec in "${selected[@]}"; do
  run_one "$i" "$spec" &
  i=$((i + 1))
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

# The table lists every switch in the list's order: the rows of this call's runs, and for the
# others the row the table already has (an earlier call's run), else "not run".
mkdir -p "$(dirname "$table")"
old_table="" old_tail=""
[ -f "$table" ] && old_table="$(grep '^| `' "$table" || true)"
# What the table's file says after the table (notes on the runs) stays.
[ -f "$table" ] && old_tail="$(awk 'seen && !/^\|/ { tail = 1 } tail { print } /^\| `/ { seen = 1 }' "$table")"
declare -A ran=()
n=0
for spec in "${selected[@]}"; do
  sw="${spec%%|*}"
  ran["$sw"]="$work/$(printf '%02d' "$n")${sw%% *}/summary.txt"
  n=$((n + 1))
done
{
  echo "# Scenario runs"
  echo
  echo "Each switch on a real \`tidewatch -batchmode -loadtest\` server with the website stand-in and"
  echo "real \`tidewatch -bot N\` clients, written by \`scripts/run-scenarios.sh\`. Rows: the report's"
  echo "rows; PASS / FAIL / WARN / SKIP: rows whose key starts so; end: the report's \`done\` or"
  echo "\`error\` row (or its \`RESULT\` row), or what stopped the run; seconds: how long the script waited."
  echo "A call with some switches replaces their rows and keeps the others; last written by runs of"
  echo "the \`$(basename "$build")\` tree ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true))."
  echo
  echo "| switch | bots | rows | PASS | FAIL | WARN | SKIP | end | seconds |"
  echo "|---|---|---|---|---|---|---|---|---|"
} >"$table.new"
status=0
for spec in "${runs[@]}"; do
  sw="${spec%%|*}"
  if [ -z "${ran[$sw]+x}" ]; then
    # The earlier row of the same switch (its values may have changed since).
    row="$(awk -F'`' -v n="${sw%% *}" '{ split($2, w, " ") } w[1] == n { print; exit }' <<<"$old_table")"
    echo "${row:-| \`$sw\` | - | - | - | - | - | - | not run | - |}" >>"$table.new"
    continue
  fi
  f="${ran[$sw]}"
  if [ ! -f "$f" ]; then
    echo "| \`$sw\` | - | - | - | - | - | - | not run | - |" >>"$table.new"
    status=1
    continue
  fi
  IFS='|' read -r s b r p fl wn sk e t <"$f"
  echo "| \`$s\` | $b | $r | $p | $fl | $wn | $sk | $e | $t |" >>"$table.new"
  case "$e" in done | "ran "* | "result: PASS"* | "quit, then "*": done") ;; *) status=1 ;; esac
  [ "$fl" = 0 ] || status=1
done
[ -n "$old_tail" ] && printf '%s\n' "$old_tail" >>"$table.new"
mv "$table.new" "$table"
echo "run-scenarios: table in $table, runs in $work" >&2
if [ "$strict" = 1 ]; then exit "$status"; fi
exit 0
}
