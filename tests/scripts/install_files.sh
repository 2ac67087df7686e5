#!/usr/bin/env bash
# The files an install hands to the desktop and to Debian: the desktop entry and the metainfo pass
# their validators, and the Debian package builds, holds the program, its data, icons and manual page,
# and passes lintian without errors.
# Usage: install_files.sh BUILD_DIR
set -u
build=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli lintian cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done


desktop=$(ls "$build"/dist/*.desktop) && metainfo=$(ls "$build"/dist/*.metainfo.xml) || fail "no desktop entry or metainfo in $build/dist"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
grep -qx "StartupWMClass=$(basename "$desktop" .desktop)" "$desktop" ||
  fail "the desktop entry's window class is not its app id"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work") > "$work/cpack.log" 2>&1 || { tail -n 20 "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/*.deb) || fail "no package was made"
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for file in ./usr/bin/glimmet ./usr/games/glimmet ./usr/share/glimmet/Files/291/gfx.png \
  ./usr/share/glimmet/Files/291/001.wav ./usr/share/glimmet/Files/Common/icons.png \
  ./usr/share/icons/hicolor/512x512/apps/ ./usr/share/icons/hicolor/16x16/apps/ \
  ./usr/share/man/man6/glimmet.6.gz ./usr/share/doc/glimmet/copyright; do
  grep -q "^$file" "$work/contents" || fail "the package lacks $file"
done
grep -q 'nuscores.dat\|Setup.ini\|Debug.txt\|crash.dat\|running.lock' "$work/contents" &&
  fail "the package holds a player's file"
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }
echo "ok: desktop entry and metainfo valid, the package holds the game and passes lintian:"
grep -v '^running with root' "$work/lintian.log"
exit 0
