#!/bin/sh
# Cross-builds the Windows VST2 DLL, build-windows/Tandrel.dll, with MinGW-w64 (and the test
# host that loads it under Wine). Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
sh tools/setup-windows.sh
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=Build/MinGW-w64-x86_64.cmake "$@" >/dev/null
cmake --build build-windows --parallel "${TANDREL_JOBS:-2}"
echo "Windows VST2: $(pwd)/build-windows/Tandrel.dll"
