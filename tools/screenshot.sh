#!/bin/sh
# Renders the plug-in's window under a virtual display into docs/editor.png.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target tandrel_screenshot
xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tools/tandrel_screenshot" docs/editor.png
