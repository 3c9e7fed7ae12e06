#!/usr/bin/env bash
# The Debian package builds, holds the program, its menu entry, its icons and its manual page, and
# the menu entry is valid; the packaged program answers --version with the package's version, and
# --help.
set -euo pipefail
build="$1"
source="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tillbook ./usr/share/applications/tillbook.desktop \
            ./usr/share/icons/hicolor/scalable/apps/tillbook.svg ./usr/share/icons/hicolor/128x128/apps/tillbook.png \
            ./usr/share/man/man1/tillbook.1; do
  grep -q " $path\$" <<<"$contents" || { echo "the package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6charts6 || { echo "the package does not depend on Qt Charts"; exit 1; }
desktop-file-validate "$source/resources/tillbook.desktop"
# no display: the command line must not need one
dpkg-deb -x "$deb" "$out/root"
program=("env" "-u" "DISPLAY" "-u" "WAYLAND_DISPLAY" "$out/root/usr/bin/tillbook")
version=$("${program[@]}" --version)
[ "$version" = "Tillbook $(dpkg-deb -f "$deb" Version)" ] || { echo "--version said: $version"; exit 1; }
# read whole first: grep -q stops at its match, and the rest of a long help would meet a closed pipe
help=$("${program[@]}" --help)
grep -q '^Usage: tillbook' <<<"$help" || { echo "--help does not show the usage"; exit 1; }
echo "package $(basename "$deb") holds what it must"
