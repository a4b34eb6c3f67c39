#!/usr/bin/env bash
# Configures and builds into build/.
#   scripts/build.sh          everything: the game, its tools, tests, benchmarks
#   scripts/build.sh --play   only what playing needs: the game, its art and
#                             sounds, and the key tool
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--play" ]; then
  # A build folder that has the tests keeps them; a new one goes without, so
  # that no test tool is needed to configure it.
  tests=()
  [ -f build/CMakeCache.txt ] || tests=(-DTORVANE_TESTS=OFF)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
  cmake --build build -j"$(nproc)" --target torvane torvane-keys game_assets
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_TESTS=ON >/dev/null
  cmake --build build -j"$(nproc)"
fi
