#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Tidewatch need.
# Safe to run again: packages already present are skipped, and apt-get update runs
# at most once, only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libenet-dev libbox2d-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcpp-httplib-dev nlohmann-json3-dev libssl-dev libicu-dev libsqlite3-dev
  libspdlog-dev libfmt-dev libstb-dev
  fonts-dejavu-core fonts-symbola python3 ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
