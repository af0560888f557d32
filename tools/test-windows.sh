#!/bin/sh
# Builds the Windows plug-ins and runs their tests under Wine, in a Wine prefix of its own and on a
# virtual display.
set -eu
cd "$(dirname "$0")/.."
sh tools/build-windows.sh
# Wine, which the build does not need.
sh tools/setup-windows.sh
export WINEPREFIX="$(pwd)/build-windows/wine-prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine's menu builder would make desktop-menu folders in the user's home, outside the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
# A Wine server left from a run without a display spoils the next run that has one.
wineserver -k 2>/dev/null || true
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
  wineboot --init >/dev/null 2>&1 || true
  ctest --test-dir build-windows --output-on-failure --timeout 900
  status=$?
  wineserver -k 2>/dev/null || true
  exit $status'
