#!/bin/sh
# Proves the Linux suite steady on a busy machine: while stress-ng keeps every core busy, runs
# each test program with all its tests in one process, ROUNDS times in a row (default 3).
# Any failure ends the run with a non-zero status.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
sh tools/setup.sh stress-ng
sh tools/build.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
ROUNDS="${ROUNDS:-3}"

stress-ng --cpu "$(nproc)" --cpu-method matrixprod --quiet &
load=$!
trap 'kill $load 2>/dev/null || true' EXIT INT TERM

one_round() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$BUILD_DIR/tests/tandrel_tests" --gtest_brief=1
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$BUILD_DIR/tests/tandrel_host_tests" --gtest_brief=1
}

round=1
while [ "$round" -le "$ROUNDS" ]; do
  stage "round $round of $ROUNDS under load" one_round
  round=$((round + 1))
done
echo "$ROUNDS rounds passed under load"
