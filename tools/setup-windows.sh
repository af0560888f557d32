#!/bin/sh
# Installs what the Windows cross-build and its Wine tests need on Debian 12: the MinGW-w64
# posix-thread compilers, MinGW zlib and Wine; with --build-only, Wine is left out. The
# framework also needs libpng and libjpeg, which Debian has no MinGW packages of: they are
# built here as static MinGW libraries from Debian's own source packages, once, into
# ~/.cache/tandrel-mingw (or $TANDREL_MINGW_CACHE).
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh

PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          libz-mingw-w64-dev cmake ninja-build"
[ "${1:-}" = --build-only ] || PACKAGES="$PACKAGES wine wine64"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
if [ -n "$missing" ]; then
  echo "installing with apt-get:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

CACHE="${TANDREL_MINGW_CACHE:-$HOME/.cache/tandrel-mingw}"
PREFIX="$CACHE/prefix"
# The cross compiler does not search /usr/include: the FST headers get a copy of their own.
mkdir -p "$PREFIX/include/pluginterfaces"
cp -R /usr/include/pluginterfaces/fst "$PREFIX/include/pluginterfaces/"

if [ -f "$PREFIX/lib/libpng16.a" ] && [ -f "$PREFIX/lib/libjpeg.a" ] && [ -f "$PREFIX/include/jpegint.h" ]; then
  exit 0
fi

# A source list made from the machine's own apt configuration, with deb-src in place of deb,
# kept apart from the system's lists.
APT="$CACHE/apt"
mkdir -p "$APT/parts" "$APT/lists/partial" "$APT/cache/archives/partial" "$CACHE/src"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*deb\b.*/Types: deb-src/' "$f" > "$APT/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$APT/parts/from-sources-list.list"
fi
APTOPTS="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$APT/parts -o Dir::State::Lists=$APT/lists
         -o Dir::Cache=$APT/cache -o APT::Sandbox::User=root"
apt-get $APTOPTS update -qq

# The upstream tarball of a source package, from the first of its versions that downloads
# (a security version may be listed before the archive serves it).
fetch_orig() { # source-package
  cd "$CACHE/src"
  for version in $(apt-cache $APTOPTS showsrc "$1" | sed -n 's/^Version: //p'); do
    apt-get $APTOPTS source --download-only -qq "$1=$version" >/dev/null 2>&1 || true
    upstream=$(echo "$version" | sed 's/^[0-9]*://; s/-[^-]*$//')
    tarball=$(ls "${1}_${upstream}.orig.tar."* 2>/dev/null | head -n 1 || true)
    if [ -n "$tarball" ]; then
      cd - >/dev/null
      echo "$CACHE/src/$tarball"
      return 0
    fi
  done
  cd - >/dev/null
  echo "cannot fetch the source of $1" >&2
  return 1
}

TOOLCHAIN="$(pwd)/cmake/MinGW-w64-x86_64.cmake"
build_static() { # tarball name cmake-options...
  tarball="$1"; name="$2"; shift 2
  rm -rf "$CACHE/src/$name" "$CACHE/build-$name"
  mkdir -p "$CACHE/src/$name"
  tar -xf "$tarball" -C "$CACHE/src/$name" --strip-components=1
  echo "building $name for MinGW (once; kept in $CACHE)"
  cmake -S "$CACHE/src/$name" -B "$CACHE/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DTANDREL_MINGW_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -Wno-dev "$@" >/dev/null
  cmake --build "$CACHE/build-$name" --parallel "$TANDREL_JOBS" >/dev/null
  cmake --install "$CACHE/build-$name" >/dev/null
}

JPEG=$(fetch_orig libjpeg-turbo)
build_static "$JPEG" libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# The framework reads libjpeg's internal header as well.
cp "$CACHE/src/libjpeg-turbo/jpegint.h" "$PREFIX/include/"

PNG=$(fetch_orig libpng1.6)
build_static "$PNG" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
             -DZLIB_ROOT=/usr/x86_64-w64-mingw32
echo "MinGW libjpeg and libpng in $PREFIX"
