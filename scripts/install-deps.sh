#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
# Safe to run again: it does nothing once everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  nlohmann-json3-dev libboost-dev libssl-dev libcurl4-openssl-dev
  libpugixml-dev libsqlite3-dev libcairo2-dev libjpeg-dev libmp3lame-dev
  fonts-lato fonts-comic-neue
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
