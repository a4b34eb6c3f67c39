#!/usr/bin/env bash
# The share of rounds the runner's random player wins at each CPU level,
# written to docs/cpu-levels.md. A figure, not a test (after scripts/build.sh).
#   scripts/cpu-levels.sh [MATCHES]   (default 70 matches a level: over 200 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
matches="${1:-70}"
out=docs/cpu-levels.md
{
  echo "# The CPU's levels against a random player"
  echo
  echo "Made by \`scripts/cpu-levels.sh $matches\`: one-player matches of the headless"
  echo "runner's random player (\`--random SEED\`, seeds 1, 2, ...) against each level"
  echo "(\`--cpu LEVEL\`). Targets: the random player wins at least 40% of the rounds"
  echo "against Easy and 15% against Normal; Arcade is the CPU as it always was."
  echo
  for level in arcade normal easy; do
    echo '```'
    scripts/cpu-figures.sh "$matches" "$level"
    echo '```'
    echo
  done
} >"$out.new"
mv "$out.new" "$out"
cat "$out"
