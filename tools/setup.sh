#!/bin/sh
# Installs everything the build and the tests need on Debian 12, and any packages named as
# arguments (the sanitizer scripts add clang). With --build-only first, only what the build
# needs: the hosts, fonts and locales the tests use are left for later.
set -eu
BUILD_PACKAGES="
  build-essential cmake ninja-build pkg-config ccache
  juce-modules-source fst-dev lv2-dev
  libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
  libgtk-3-dev libwebkit2gtk-4.0-dev libgl-dev libjpeg-dev libpng-dev
  libflac-dev libvorbis-dev libogg-dev
  libx11-dev libxres-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
"
TEST_PACKAGES="
  lilv-utils sordi ardour jalv jackd2 ffmpeg lv2file ecasound xsettingsd python3 lintian file xvfb xauth fonts-dejavu-core fonts-ipafont-gothic fonts-arphic-gbsn00lp fonts-lxgw-wenkai locales
"
build_only=false
if [ "${1:-}" = --build-only ]; then
  build_only=true
  shift
  TEST_PACKAGES=""
fi
missing=""
for p in $BUILD_PACKAGES $TEST_PACKAGES "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "installing with apt-get:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

[ "$build_only" = false ] || exit 0

# Host-like locales for the tests that prove nothing depends on the process's locale.
for name in de_DE ja_JP; do
  if ! locale -a 2>/dev/null | grep -qix "$name.utf-\{0,1\}8"; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
