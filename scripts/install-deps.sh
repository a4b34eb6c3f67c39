#!/usr/bin/env bash
# Installs, through apt-get, what this machine lacks:
#   --play  what building and playing the game need (./play.sh)
#   --test  that and the test tools (./test.sh), with the browser build's
#           emscripten and Chromium and the browser tests' one npm package
#           from tests/web/package-lock.json; the default
# Uses sudo when not run as root.
set -euo pipefail

play=(
  cmake g++ make pkg-config
  libsdl2-dev libenet-dev libminiupnpc-dev libnatpmp-dev
)
tests=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils sox python3
  clang libclang-rt-14-dev
  iptables iproute2 miniupnpd miniupnpd-iptables
  emscripten chromium nodejs
)

case "${1:---test}" in
  --play) set=play packages=("${play[@]}") ;;
  --test) set=test packages=("${play[@]}" "${tests[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--play | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Some node builds bring npm with them; Debian's own comes as a package.
if [ "$set" = test ]; then command -v npm >/dev/null || missing+=(npm); fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core drives Debian's Chromium; it downloads no browser of its own.
if [ "$set" = test ]; then
  web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
  if [ ! -f "$web_tests/node_modules/playwright-core/package.json" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
