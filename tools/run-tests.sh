#!/bin/sh
# Sets up the machine, builds everything and runs the whole test suite: the Linux build
# under a virtual display, then the Windows DLL under Wine.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
stage "set-up" sh tools/setup.sh
stage "Linux build" sh tools/build.sh
linux_tests() {
  (cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 --parallel "${TANDREL_TEST_JOBS:-2}")
}
stage "Linux tests" linux_tests
stage "Windows build and tests" sh tools/test-windows.sh
