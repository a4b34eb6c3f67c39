#!/usr/bin/env bash
# Builds Torvane and runs every test: ./test.sh
# Unit, scenario and end-to-end tests through ctest, then a sanitizer build
# with a random soak of the headless runner, then short fuzzing runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
scripts/install-deps.sh --test
scripts/build.sh
(cd build && ctest --output-on-failure -j2)
scripts/sanitize.sh
scripts/fuzz.sh
echo "All tests passed."
