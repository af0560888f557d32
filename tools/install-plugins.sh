#!/bin/sh
# Sets up the machine, builds the Linux plug-ins, installs each format where hosts look for it
# and renders a short demo; then cross-builds the Windows plug-ins (TANDREL_WINDOWS=off skips
# them). Each stage prints a line as it starts and its time as it ends.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
ARTEFACTS="$BUILD_DIR/Tandrel_artefacts/Release"
run_start=$(date +%s)

stage "set-up" sh tools/setup.sh --build-only
# Only what is installed: the formats (each with its notice-page viewer) and the renderer.
stage "Linux plug-ins" \
    env TANDREL_TARGETS="Tandrel_VST Tandrel_VST3 Tandrel_LV2 Tandrel_CLAP Tandrel_Standalone tandrel-render" \
    sh tools/build.sh

install_bundle() { # source destination-folder format
    mkdir -p "$2"
    rm -rf "$2/$(basename "$1")"
    cp -R "$1" "$2/"
    echo "$3: $2/$(basename "$1")"
}
install_linux() {
    install_bundle "$ARTEFACTS/VST/Tandrel.so" "$HOME/.vst" "VST2"
    # VST2 is a single file: its notice-page viewer goes beside it (the bundles carry their own).
    cp "$ARTEFACTS/VST/tandrel-notice-page" "$HOME/.vst/"
    install_bundle "$ARTEFACTS/VST3/Tandrel.vst3" "$HOME/.vst3" "VST3"
    install_bundle "$ARTEFACTS/LV2/Tandrel.lv2" "$HOME/.lv2" "LV2"
    install_bundle "$ARTEFACTS/CLAP/Tandrel.clap" "$HOME/.clap" "CLAP"
    cp "$ARTEFACTS/CLAP/tandrel-notice-page" "$HOME/.clap/"
    echo "Standalone: $(pwd)/$ARTEFACTS/Standalone/Tandrel"
}
stage "install" install_linux

# A short demo through the plug-in's own processor: where it lands and what the meters saw.
DEMO_DIR="$(pwd)/$BUILD_DIR/demo"
stage "demo" "$BUILD_DIR/tools/tandrel-render" --demo "$DEMO_DIR"
echo "Listen: $DEMO_DIR/demo-mix.wav ($(( $(date +%s) - run_start )) s after the start)"

if [ "${TANDREL_WINDOWS:-on}" = off ]; then
    echo "The Windows plug-ins are skipped (TANDREL_WINDOWS=off)."
    exit 0
fi
# Cross-built; copy them to a Windows machine's VST3, VST2 or CLAP folder.
stage "Windows plug-ins" sh tools/build-windows.sh
echo "== all done: $(( $(date +%s) - run_start )) s"
