#!/bin/sh
# Cross-builds the Windows plug-ins with MinGW-w64: the VST2 DLL, build-windows/Tandrel.dll, the
# VST3 bundle and the CLAP library (and the test hosts that load them under Wine). Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh --build-only
sh tools/setup-windows.sh
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake "$@" >/dev/null
cmake --build build-windows --parallel "${TANDREL_JOBS:-2}"
echo "Windows VST2: $(pwd)/build-windows/Tandrel.dll"
echo "Windows VST3: $(pwd)/build-windows/Tandrel_artefacts/Release/VST3/Tandrel.vst3"
echo "Windows CLAP: $(pwd)/build-windows/Tandrel_artefacts/Release/CLAP/Tandrel.clap"
