#!/bin/sh
# Cross-builds the Windows plug-ins with MinGW-w64: the VST2 DLL, build-windows/Tandrel.dll, and
# the VST3 bundle (and the test hosts that load them under Wine). Extra arguments go to CMake's
# configure step. It builds through tools/build.sh, so a warning in our own sources fails it
# as it fails the Linux build.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh --build-only
sh tools/setup-windows.sh --build-only
TANDREL_BUILD_DIR=build-windows TANDREL_TARGETS="" \
  sh tools/build.sh -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake --no-warn-unused-cli "$@"
echo "Windows VST2: $(pwd)/build-windows/Tandrel.dll"
echo "Windows VST3: $(pwd)/build-windows/Tandrel_artefacts/Release/VST3/Tandrel.vst3"
