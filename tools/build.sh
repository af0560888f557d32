#!/bin/sh
# Configures and builds every target into build/ (or $TANDREL_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${TANDREL_JOBS:-2}"
