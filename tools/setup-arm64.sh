#!/bin/sh
# Installs what the arm64 cross-build and its tests under emulation need on Debian 12 x86-64:
# Debian's aarch64 cross compilers, qemu's user-mode emulator, and the arm64 forms of the
# libraries the plug-in, its notice-page viewer and its tests link (multiarch packages).
# On an arm64 machine the ordinary set-up (tools/setup.sh) is all that is needed.
set -eu
[ "$(dpkg --print-architecture)" = arm64 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

# WebKitGTK's development package cannot be installed for a second architecture: the library
# is taken alone, and the build uses the build machine's headers (cmake/NoticePageViewer.cmake).
TARGET_LIBRARIES="
  libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
  libflac-dev libvorbis-dev libogg-dev libx11-dev libxres-dev
  libgtk-3-dev libsoup2.4-dev libjavascriptcoregtk-4.0-dev libwebkit2gtk-4.0-37
  libgtest-dev libgmock-dev libcpp-httplib-dev
"
PACKAGES="crossbuild-essential-arm64 qemu-user"
for p in $TARGET_LIBRARIES; do
  PACKAGES="$PACKAGES $p:arm64"
done

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing with apt-get:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi
