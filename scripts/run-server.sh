#!/usr/bin/env bash
# Installs what is missing, builds the release tree and runs the dedicated server with
# local defaults (game port 7777, data in ~/.local/share/tidewatch, the local website
# stand-in). Extra arguments go to the server, e.g. scripts/run-server.sh -port 7800
#
# Unless a website is given (-website URL, or a website.txt in the data folder), the local
# website stand-in tidewatch-devsite is started in the background on 127.0.0.1:8090 with its
# accounts in <data folder>/devsite, and stopped again when the server exits.
#
# For a tree built elsewhere (or a stand-in of the server): TDW_SKIP_BUILD=1 installs and builds
# nothing, TDW_SERVER_BIN names the server program (default: the tree's src/tidewatch),
# TDW_NO_DEVSITE=1 starts no website stand-in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TDW_BUILD:-$root/build}"
if [ "${TDW_SKIP_BUILD:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDW_BUILD_TESTS=OFF -DTDW_BUILD_BENCH=OFF
fi
server_bin="${TDW_SERVER_BIN:-$build/src/tidewatch}"

datadir="${XDG_DATA_HOME:-$HOME/.local/share}/tidewatch"
website=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    -datadir) datadir="${args[$((i + 1))]:-$datadir}" ;;
    -website) website="${args[$((i + 1))]:-}" ;;
  esac
done

devsite_pid=""
if [ "${TDW_NO_DEVSITE:-0}" != 1 ] && [ -z "$website" ] && [ ! -s "$datadir/website.txt" ]; then
  mkdir -p "$datadir/devsite"
  "$build/tools/devsite/tidewatch-devsite" -port 8090 -datadir "$datadir/devsite" &
  devsite_pid=$!
  trap 'kill "$devsite_pid" 2>/dev/null || true; wait "$devsite_pid" 2>/dev/null || true' EXIT
fi

# The server ends itself once a day (and on a staff "/restart") after saving everything: it
# then exits with status 75, or is ended by its own watchdog (SIGKILL, status 137) when its
# quit hangs. Either way it is started again here. Any other end (a stop signal, an error)
# ends this script with the server's status.
restart_status=75
watchdog_status=137
server_pid=""
trap 'if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; fi; stopping=1' INT TERM
stopping=0
while true; do
  "$server_bin" -batchmode -nographics "$@" &
  server_pid=$!
  while true; do
    status=0
    wait "$server_pid" || status=$?
    # A trapped signal interrupts the wait; wait again until the server has really stopped.
    kill -0 "$server_pid" 2>/dev/null || break
  done
  server_pid=""
  if [ "$stopping" = 0 ] && { [ "$status" = "$restart_status" ] || [ "$status" = "$watchdog_status" ]; }; then
    echo "run-server: the server ended for its restart (status $status); starting it again" >&2
    continue
  fi
  exit "$status"
done
