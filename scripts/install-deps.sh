#!/usr/bin/env bash
# Installs, through apt-get, whatever the build, the game and the tests need
# and this machine lacks. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgtest-dev libbenchmark-dev libenet-dev
  xvfb xauth xdotool imagemagick x11-utils sox python3
  clang libclang-rt-14-dev
  libminiupnpc-dev libnatpmp-dev
  iptables iproute2 miniupnpd miniupnpd-iptables
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
