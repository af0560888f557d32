#!/bin/sh
# Sets up the machine, builds the plug-in in every format this platform builds, and
# installs each where hosts look for it; then renders a short demo.
set -eu
cd "$(dirname "$0")/.."
sh tools/setup.sh
sh tools/build.sh
ARTEFACTS="${TANDREL_BUILD_DIR:-build}/Tandrel_artefacts/Release"

install_bundle() { # source destination-folder
    mkdir -p "$2"
    rm -rf "$2/$(basename "$1")"
    cp -R "$1" "$2/"
    echo "$3: $2/$(basename "$1")"
}

install_bundle "$ARTEFACTS/VST/Tandrel.so" "$HOME/.vst" "VST2"
# VST2 is a single file: its notice-page viewer goes beside it (the bundles carry their own).
cp "$ARTEFACTS/VST/tandrel-notice-page" "$HOME/.vst/"
install_bundle "$ARTEFACTS/VST3/Tandrel.vst3" "$HOME/.vst3" "VST3"
install_bundle "$ARTEFACTS/LV2/Tandrel.lv2" "$HOME/.lv2" "LV2"
echo "Standalone: $(pwd)/$ARTEFACTS/Standalone/Tandrel"

# The Windows plug-ins, cross-built (copy them to a Windows machine's VST3 or VST2 folder).
windows_build=$(sh tools/build-windows.sh)
echo "$windows_build" | tail -n 2

# A short demo through the plug-in's own processor: where it lands and what the meters saw.
DEMO_DIR="$(pwd)/${TANDREL_BUILD_DIR:-build}/demo"
"${TANDREL_BUILD_DIR:-build}/tools/tandrel-render" --demo "$DEMO_DIR"
echo "Listen: $DEMO_DIR/demo-mix.wav"
