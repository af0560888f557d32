#!/bin/sh
# Builds every Linux format for 64-bit ARM into build-arm64/ and the Debian package
# build-arm64/tandrel_<version>_arm64.deb. On an x86-64 machine it cross-builds with Debian's
# aarch64 compilers and arm64 libraries; on an arm64 Debian (a Raspberry Pi, say) it builds
# natively. Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
BUILD_DIR="${TANDREL_ARM64_BUILD_DIR:-build-arm64}"
if [ "$(uname -m)" = aarch64 ]; then
  cross=""
else
  sh tools/setup-arm64.sh
  cross="-DCMAKE_TOOLCHAIN_FILE=Build/Linux-aarch64.cmake"
fi
# The package installs under /usr with the vendor's demo site there; the tests are built too.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release $cross \
      -DTANDREL_BUILD_BENCHMARKS=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr -DTANDREL_VENDOR_SITE_FOLDER=/usr/share/tandrel/vendor-site "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${TANDREL_JOBS:-2}"
rm -f "$BUILD_DIR"/tandrel_*.deb
# dpkg-shlibdeps looks the libraries up for the package's architecture.
(cd "$BUILD_DIR" && DEB_HOST_ARCH=arm64 cpack -G DEB >/dev/null)
echo "arm64 Debian package: $(ls "$(pwd)/$BUILD_DIR"/tandrel_*_arm64.deb)"
