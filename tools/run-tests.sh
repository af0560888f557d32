#!/bin/sh
# Sets up the machine, builds everything and runs the whole test suite.
# The editor and host tests need a display, so the suite runs under a virtual one.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
sh tools/build.sh
cd "${TANDREL_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600
