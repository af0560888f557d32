#!/bin/sh
# Builds the arm64 plug-ins and package (tools/build-arm64.sh) and tests them: on an x86-64
# machine under qemu's user-mode emulation, on an arm64 machine directly; either way on a
# virtual display.
#  1. the package: every program and library in it is aarch64; lintian finds no error and no
#     warning; it holds the amd64 package's files (the VST3 folder named for its
#     architecture) and depends on the same packages;
#  2. the unit and host tests (see below for what emulation cannot run);
#  3. tandrel-render: the aarch64 build writes the same files, byte for byte, as the x86-64
#     build in build/ (tools/build.sh).
set -eu
cd "$(dirname "$0")/.."
sh tools/build-arm64.sh
BUILD_DIR="${TANDREL_ARM64_BUILD_DIR:-build-arm64}"
X86_BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
AMD64_PACKAGE_DIR="${TANDREL_PACKAGE_BUILD_DIR:-build-package}"
fail() { echo "arm64 test: $*" >&2; exit 1; }
native=false
[ "$(uname -m)" = aarch64 ] && native=true
run() { if $native; then "$@"; else qemu-aarch64 "$@"; fi; }

# 1. The package.
deb=$(ls "$BUILD_DIR"/tandrel_*_arm64.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
binaries=$(find "$scratch/root" -type f -exec file {} + | grep ": *ELF" || true)
[ "$(echo "$binaries" | grep -c "ARM aarch64")" -eq 10 ] \
  || fail "expected 10 aarch64 programs and libraries (4 programs, 3 plug-in libraries, 3 viewer copies), found:
$binaries"
echo "$binaries" | grep -v "ARM aarch64" && fail "the package holds binaries of another architecture"
echo "package: 4 programs, 3 plug-in libraries and 3 viewer copies, all aarch64"

lintian --fail-on error,warning --pedantic "$deb"
echo "lintian: no error, no warning"

amd64_deb=$(ls "$AMD64_PACKAGE_DIR"/tandrel_*_amd64.deb 2>/dev/null || true)
if [ -n "$amd64_deb" ]; then
  dpkg-deb -c "$amd64_deb" | awk '{print $1, $6}' > "$scratch/amd64.files"
  dpkg-deb -c "$deb" | awk '{print $1, $6}' | sed 's|/aarch64-linux/|/x86_64-linux/|' > "$scratch/arm64.files"
  diff "$scratch/amd64.files" "$scratch/arm64.files" || fail "the arm64 package's files differ from the amd64 package's"
  [ "$(dpkg-deb -f "$amd64_deb" Depends)" = "$(dpkg-deb -f "$deb" Depends)" ] \
    || fail "the packages' Depends differ:
amd64: $(dpkg-deb -f "$amd64_deb" Depends)
arm64: $(dpkg-deb -f "$deb" Depends)"
  echo "package: the amd64 package's files, modes and Depends"
else
  echo "package: no amd64 package in $AMD64_PACKAGE_DIR to compare with (sh tools/test-package.sh makes it)"
fi

# 2. The tests of what can differ between architectures: the unit tests (signal path, mix
# loop, saved state, processor) and the host tests, on a virtual display (tests/CMakeLists.txt).
# The build machine's own hosts (Ardour, jalv, ffmpeg, lv2file, ecasound) cannot load aarch64
# plug-ins. An emulated process cannot start another aarch64 program unless the kernel hands
# such programs to qemu (binfmt_misc, which needs the system's set-up): where it does not, the
# tests that start one of ours (the renderer, the Standalone, the notice-page viewer, the LV2
# scanner, the test program itself again for the hostile states each read in a process of its
# own) cannot run either.
exclude="^$"
if ! $native; then
  exclude="ArdourSidechain\.|DesktopScaleHosts\.Jalv|Lv2/HostPrograms\.|Lv2HostProgram\.Jalv"
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    exclude="$exclude|Lv2HostProgram\.AScanner|Renderer\.TheCommand|RefusedThreadStandalone\.|RemovalWithDialogOpen\..*Notice|NoticeDialogOpen|SavedState\.BlocksMadeToCrash|Vst3State\.AStateWhoseFrameworkRecordLies"
  fi
fi
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 --parallel "${TANDREL_TEST_JOBS:-2}" -E "$exclude"

# 3. The renderer, against the x86-64 build's.
x86_render="$X86_BUILD_DIR/tools/tandrel-render"
if $native || [ ! -x "$x86_render" ]; then
  echo "renderer: no x86-64 build to compare with (sh tools/build.sh makes it)"
  exit 0
fi
mkdir "$scratch/x86" "$scratch/arm64"
"$x86_render" --demo "$scratch/x86" >/dev/null
run "$BUILD_DIR/tools/tandrel-render" --demo "$scratch/arm64" >/dev/null
inputs="--main $scratch/x86/demo-main.wav --sidechain $scratch/x86/demo-sidechain.wav"
for options in "--gain-db 13.7 --format 32f" "--gain-db -20 --format 16 --block 37" "--gain-value 0.8125 --switch off" "--gain-db 20 --format 24 --block 4096"; do
  name=$(echo "$options" | tr -c 'a-z0-9.\n' '_')
  # shellcheck disable=SC2086 # the options are words
  "$x86_render" $inputs --out "$scratch/x86/$name.wav" $options >/dev/null
  # shellcheck disable=SC2086
  run "$BUILD_DIR/tools/tandrel-render" $inputs --out "$scratch/arm64/$name.wav" $options >/dev/null
done
for file in "$scratch"/x86/*.wav; do
  cmp "$file" "$scratch/arm64/$(basename "$file")" || fail "the aarch64 renderer's $(basename "$file") differs from the x86-64 renderer's"
done
echo "renderer: the demo and 4 renders, byte for byte the x86-64 build's"
