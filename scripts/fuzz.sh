#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly.
# FUZZ_SECONDS sets how long each target runs (default 20); one input that
# takes more than FUZZ_INPUT_SECONDS (default 25) is a hang and fails the run,
# so a stage of six targets stays within a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVANE_FUZZ=ON -DTORVANE_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target torvane_fuzzers
seconds="${FUZZ_SECONDS:-20}"
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$PWD/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout="${FUZZ_INPUT_SECONDS:-25}" -rss_limit_mb=2048 \
    "$corpus" >"build-fuzz/$name.log" 2>&1 || {
    tail -40 "build-fuzz/$name.log"
    exit 1
  }
done
echo "Fuzzing passed."
