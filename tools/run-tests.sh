#!/bin/sh
# Sets up the machine, builds everything and runs the whole test suite: the Linux build
# under a virtual display, then the Windows DLL under Wine.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
sh tools/build.sh
(cd "${TANDREL_BUILD_DIR:-build}" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600)
sh tools/test-windows.sh
