#!/usr/bin/env bash
# Installs, through apt-get, what this machine lacks:
#   --play  what building and playing the game need (./play.sh)
#   --test  that and the test tools (./test.sh); the default
# Uses sudo when not run as root.
set -euo pipefail

play=(
  cmake g++ make pkg-config
  libsdl2-dev libenet-dev
)
tests=(
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils sox python3
  clang libclang-rt-14-dev
)

case "${1:---test}" in
  --play) packages=("${play[@]}") ;;
  --test) packages=("${play[@]}" "${tests[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--play | --test]" >&2; exit 2 ;;
esac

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
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
