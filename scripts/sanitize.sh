#!/usr/bin/env bash
# An AddressSanitizer + UndefinedBehaviorSanitizer build runs the unit and
# scenario tests and a long random soak of the headless runner.
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are not run here, so not built either.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZE=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The end-to-end runs of the real SDL game stay out: the leak checker reports
# what the system's display and D-Bus libraries keep until exit, which is not
# ours to free. The same replay and online code runs here in the headless tests.
# The browser build is not instrumented; its tests run in the plain build.
(cd build-asan && ctest --output-on-failure -j2 -E 'e2e_(sdl|replay|online|front|options|web)')
(cd build-asan/game && ./torvane-headless --random 7 --frames 60000 >/dev/null)
echo "Sanitizer run and soak passed."
