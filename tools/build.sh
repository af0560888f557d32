#!/bin/sh
# Configures and builds every target into build/ (or $TANDREL_BUILD_DIR), or only the targets
# named in $TANDREL_TARGETS (separated by spaces). The framework's
# sources compile without warnings, so any warning printed is one of ours: the build then
# fails, naming it.
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
log="$BUILD_DIR/build-output.log"
status_file="$BUILD_DIR/build-status"
targets=""
for target in ${TANDREL_TARGETS:-}; do targets="$targets --target $target"; done
# shellcheck disable=SC2086 # one word per target
# The status goes through a file: set -e would end the group at a failing build before it
# could be written, and the file would still hold the last run's.
{ built=0; cmake --build "$BUILD_DIR" --parallel "$TANDREL_JOBS" $targets || built=$?; echo "$built" > "$status_file"; } 2>&1 | tee "$log"
status=$(cat "$status_file")
[ "$status" -eq 0 ] || exit "$status"
if grep -q "warning:" "$log"; then
  echo "The build printed warnings in the project's own sources:" >&2
  grep "warning:" "$log" >&2
  exit 1
fi
