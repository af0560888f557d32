#!/bin/sh
# Builds every Linux format for 64-bit ARM, with the tests, into build-arm64/ and the Debian
# package build-arm64/tandrel_<version>_arm64.deb, through the package build
# (tools/build-package.sh). On an x86-64 machine it cross-builds with Debian's aarch64
# compilers and arm64 libraries; on an arm64 Debian (a Raspberry Pi, say) it builds natively.
# Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
cross=""
if [ "$(uname -m)" != aarch64 ]; then
  sh tools/setup-arm64.sh
  cross="-DCMAKE_TOOLCHAIN_FILE=cmake/Linux-aarch64.cmake"
fi
# dpkg-shlibdeps looks the libraries up for the package's architecture.
DEB_HOST_ARCH=arm64 TANDREL_PACKAGE_BUILD_DIR="${TANDREL_ARM64_BUILD_DIR:-build-arm64}" \
  sh tools/build-package.sh $cross -DTANDREL_BUILD_TESTS=ON "$@"
