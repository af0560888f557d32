#!/bin/sh
# Builds the Debian package build-package/tandrel_<version>_<arch>.deb in a build of its own
# (installed under /usr, the vendor server's demo site in /usr/share/tandrel). Extra
# arguments go to CMake, e.g. -DTANDREL_VENDOR_URL=https://... or -DTANDREL_CCACHE=OFF.
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh
sh tools/setup.sh
BUILD_DIR="${TANDREL_PACKAGE_BUILD_DIR:-build-package}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTANDREL_BUILD_TESTS=OFF -DTANDREL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DTANDREL_VENDOR_SITE_FOLDER=/usr/share/tandrel/vendor-site "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$TANDREL_JOBS"
rm -f "$BUILD_DIR"/tandrel_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
echo "Debian package: $(ls "$(pwd)/$BUILD_DIR"/tandrel_*.deb)"
