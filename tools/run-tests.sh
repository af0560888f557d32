#!/bin/sh
# Sets up the machine, builds everything and runs the whole test suite: the Linux build
# under a virtual display, the Debian package (built again, checked, installed, removed),
# the Windows plug-ins under Wine and their archive, then the arm64 build and package under
# qemu.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
stage "set-up" sh tools/setup.sh
stage "Linux build" sh tools/build.sh
linux_tests() {
  (cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 600 --parallel "${TANDREL_TEST_JOBS:-2}")
}
stage "Linux tests" linux_tests
stage "Debian package" sh tools/test-package.sh
stage "Windows build and tests" sh tools/test-windows.sh
windows_archive() {
  sh tools/package-windows.sh
  listing=$(cd build-windows && cmake -E tar tf Tandrel-*-windows-x64.zip)
  for file in Tandrel.vst3/Contents/x86_64-win/Tandrel.vst3 Tandrel.aaxplugin/Contents/x64/Tandrel.aaxplugin Tandrel.dll Tandrel.clap README.txt LICENSE.txt NOTICES.txt; do
    echo "$listing" | grep -qx "$file" || { echo "the Windows archive lacks $file" >&2; return 1; }
  done
  echo "Windows archive holds:" $listing
}
stage "Windows archive" windows_archive
stage "arm64" sh tools/test-arm64.sh
