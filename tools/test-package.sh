#!/bin/sh
# Checks the Debian package as a user meets it (needs root or sudo, as CI has; and a finished
# `sh tools/build.sh`, whose host tests load the installed plug-ins):
#  1. builds it in a clean folder of its own without the compiler cache, and compares its
#     plug-in libraries byte for byte with build/'s: the same source gives the same binaries;
#  2. runs lintian: no error and no warning that is not overridden with a reason;
#  3. installs it with dpkg, finds the LV2 by URI with lv2ls, checks the notice-page viewer
#     beside each format, loads the installed LV2, VST3
#     and VST2 through the host tests, renders the demo with the installed tandrel-render;
#  4. removes it and checks that nothing of it is left.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
PACKAGE_DIR="${TANDREL_PACKAGE_BUILD_DIR:-build-package}"
URI="https://quillfen-audio.com/plugins/tandrel"
fail() { echo "package test: $*" >&2; exit 1; }

# The same source at the same time stamp: build/ may have been configured at an earlier commit.
epoch=$(sed -n 's/^TANDREL_SOURCE_DATE_EPOCH:INTERNAL=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$epoch" ] || fail "$BUILD_DIR has no recorded SOURCE_DATE_EPOCH; run sh tools/build.sh first"
rm -rf "$PACKAGE_DIR"
SOURCE_DATE_EPOCH="$epoch" TANDREL_PACKAGE_BUILD_DIR="$PACKAGE_DIR" sh tools/build-package.sh -DTANDREL_CCACHE=OFF
deb=$(ls "$PACKAGE_DIR"/tandrel_*_amd64.deb)

for library in LV2/Tandrel.lv2/libTandrel.so VST3/Tandrel.vst3/Contents/x86_64-linux/Tandrel.so VST/Tandrel.so; do
  cmp "$BUILD_DIR/Tandrel_artefacts/Release/$library" "$PACKAGE_DIR/Tandrel_artefacts/Release/$library" \
    || fail "$library differs between $BUILD_DIR and $PACKAGE_DIR"
done
echo "reproducible: the LV2, VST3 and VST2 libraries of two builds are identical"

lintian --fail-on error,warning --pedantic "$deb"
echo "lintian: no error, no warning"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
dpkg -s tandrel >/dev/null 2>&1 && fail "tandrel is installed already; remove it first"
$SUDO dpkg -i "$deb" >/dev/null 2>&1 || { $SUDO apt-get install -y -qq -f >/dev/null; dpkg -s tandrel >/dev/null 2>&1 || fail "dpkg -i failed"; }
installed=$(dpkg -L tandrel)
remove() { $SUDO dpkg -P tandrel >/dev/null; }
trap remove EXIT

lv2ls | grep -qx "$URI" || fail "lv2ls does not list $URI"
for viewer in /usr/lib/lv2/Tandrel.lv2 /usr/lib/vst3/Tandrel.vst3/Contents/x86_64-linux /usr/lib/vst /usr/bin; do
  [ -x "$viewer/tandrel-notice-page" ] || fail "no executable notice-page viewer in $viewer"
done
TANDREL_INSTALLED_PREFIX=/usr xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  "$BUILD_DIR/tests/tandrel_host_tests" --gtest_brief=1
demo=$(mktemp -d)
# In a home of its own: the processor keeps its usage settings file in the user's home.
HOME="$demo" /usr/bin/tandrel-render --demo "$demo/out" >/dev/null
[ -s "$demo/out/demo-mix.wav" ] || fail "the installed tandrel-render wrote no mix"
rm -rf "$demo"
echo "installed: LV2 found by URI, the notice-page viewer beside every format, LV2/VST3/VST2 loaded by the host tests, demo rendered"

trap - EXIT
remove
left=""
for path in $installed; do
  case "$path" in /usr|/usr/bin|/usr/lib|/usr/lib/lv2|/usr/lib/vst3|/usr/lib/vst|/usr/share|/usr/share/doc|/usr/share/man|/usr/share/man/man1|/usr/share/lintian|/usr/share/lintian/overrides|/.) continue ;; esac
  [ -e "$path" ] && left="$left $path"
done
[ -z "$left" ] || fail "left after removal:$left"
dpkg -s tandrel >/dev/null 2>&1 && fail "still registered after removal"
echo "removed: nothing of the package is left"
