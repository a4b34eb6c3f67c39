#!/usr/bin/env bash
# Builds the browser version into build-web/site/: a static folder (index.html,
# the page's scripts, torvane.js, torvane.wasm and torvane.data with bmp/ and
# wave/) that any web server can serve.
#   scripts/web.sh [TORVANE_ASSETS]
# TORVANE_ASSETS: a built torvane-assets to draw the art with; without it the
# native build in build/ makes one.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # Debian's emscripten finds acorn there
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The art and the sounds are drawn by the native torvane-assets.
assets_tool="${1:-}"
if [ -z "$assets_tool" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build -j2 --target torvane-assets >/dev/null
  assets_tool=build/tools/torvane-assets
fi
mkdir -p build-web/assets
"$assets_tool" build-web/assets >/dev/null

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DTORVANE_WEB_ASSETS="$here/build-web/assets" "${launcher[@]}" >/dev/null
cmake --build build-web -j2
echo "The site is in $here/build-web/site"
