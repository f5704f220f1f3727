#!/usr/bin/env bash
# Installs what is missing, builds the release tree and runs the dedicated server with
# local defaults (game port 7777, data in ~/.local/share/tidewatch, the local website
# stand-in). Extra arguments go to the server, e.g. scripts/run-server.sh -port 7800
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${TDW_BUILD:-$root/build}"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDW_BUILD_TESTS=OFF -DTDW_BUILD_BENCH=OFF
exec "$build/tidewatch" -batchmode -nographics "$@"
