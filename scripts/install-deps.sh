#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
# Safe to run again: it does nothing once everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git clang-format clang-tidy
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  nlohmann-json3-dev libboost-dev libssl-dev libcurl4-openssl-dev
  libpugixml-dev libsqlite3-dev libcairo2-dev libjpeg-dev libmp3lame-dev
  fonts-lato fonts-comic-neue
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openssl
  emscripten googletest nodejs chromium
)

# The browser tests drive Debian's chromium with playwright-core (package.json); no browser is
# ever downloaded.
npm_deps() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [ ! -d "$root/node_modules/playwright-core" ] || [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
    (cd "$root" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  npm_deps
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_deps
