#!/bin/sh
# Renders the plug-in's window and its dialogs (Japanese and English) under a virtual
# display into docs/.
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --parallel "$TANDREL_JOBS" --target tandrel_screenshot
shoot() { LANGUAGE="$1" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$BUILD_DIR/tools/tandrel_screenshot" "$2" "$3"; }
shoot en_US editor docs/editor.png
shoot en_US editor@2x docs/editor@2x.png
shoot en_US banner docs/banner.png
shoot en_US notice docs/notice.png
for language in ja en; do
    locale=$([ "$language" = ja ] && echo ja_JP || echo en_US)
    shoot "$locale" about "docs/about-$language.png"
    shoot "$locale" update "docs/update-$language.png"
done
