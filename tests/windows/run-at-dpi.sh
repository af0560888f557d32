#!/bin/sh
# Runs a Windows test program under Wine with Windows' display scaling at a DPI (144 is 150 %,
# 192 is 200 %), which Wine takes from LogPixels when its server starts, and sets 96 again
# after: run-at-dpi.sh <dpi> <program> [arguments]
set -u
dpi=$1
shift
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
set_dpi "$dpi"
TANDREL_EXPECTED_DPI=$dpi wine "$@"
status=$?
set_dpi 96
exit $status
