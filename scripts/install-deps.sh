#!/usr/bin/env bash
# Installs, through apt-get, whatever the build, the game and the tests need
# and this machine lacks, and the browser tests' one npm package from
# tests/web/package-lock.json. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgtest-dev libbenchmark-dev libenet-dev
  xvfb xauth xdotool imagemagick x11-utils sox python3
  clang libclang-rt-14-dev
  emscripten chromium nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Some node builds bring npm with them; Debian's own comes as a package.
command -v npm >/dev/null || missing+=(npm)

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core drives Debian's Chromium; it downloads no browser of its own.
web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
if [ ! -f "$web_tests/node_modules/playwright-core/package.json" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
