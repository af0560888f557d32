#!/bin/sh
# Builds the Windows plug-ins and the archive users download,
# build-windows/Tandrel-<version>-windows-x64.zip: the VST3 bundle, the VST2 DLL, the CLAP
# library, the AAX bundle, a read-me, the licence and the third-party notices (text files with Windows line ends). Entries carry
# the time of the last commit, so the same source gives the same archive.
set -eu
cd "$(dirname "$0")/.."
sh tools/build-windows.sh >/dev/null
version=$(sed -n 's/^set(TANDREL_VERSION *"\([^"]*\)".*/\1/p' cmake/Identity.cmake)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
name="Tandrel-$version-windows-x64"
staging="build-windows/archive"
rm -rf "$staging" "build-windows/$name.zip"
mkdir -p "$staging"
cp build-windows/Tandrel.dll "$staging/"
cp -R build-windows/Tandrel_artefacts/Release/VST3/Tandrel.vst3 "$staging/"
cp build-windows/Tandrel_artefacts/Release/CLAP/Tandrel.clap "$staging/"
cp -R build-windows/Tandrel_artefacts/Release/AAX/Tandrel.aaxplugin "$staging/"
for text in packaging/windows/README.txt:README.txt LICENSE:LICENSE.txt NOTICES:NOTICES.txt; do
  sed 's/$/\r/' "${text%%:*}" > "$staging/${text##*:}"
done
stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')
(cd "$staging" && cmake -E tar cf "../$name.zip" --format=zip --mtime="$stamp" \
   Tandrel.vst3 Tandrel.aaxplugin Tandrel.dll Tandrel.clap README.txt LICENSE.txt NOTICES.txt)
echo "Windows archive: $(pwd)/build-windows/$name.zip"
