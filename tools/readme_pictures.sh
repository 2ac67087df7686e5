#!/usr/bin/env bash
# The README's pictures, made by the game itself: the real program in a fresh copy of the run folder on
# an Xvfb of its own, played with xdotool; its own F11 screenshots of a game in play and of the title
# screen (after that game, so the hiscore table holds its record), shrunk to half size (400 x 300) by
# shrink_png into docs/play.png and docs/title.png.
# Usage: tools/readme_pictures.sh [BUILD_DIR]     (build/ by default, built with the tools)
# Needs Xvfb and xdotool. The pictures depend on timing, so each run gives slightly different ones.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
shrink=$build/tools/shrink_png
[ -x "$shrink" ] && [ -x "$build/run/glimmet" ] ||
  { echo "build first: cmake --build $build --target glimmet glimmet_data shrink_png" >&2; exit 1; }

work=$(mktemp -d)
pid=
xvfb_pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
# -noreset: programs run one after another, and a server that loses its last client resets.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export SDL_AUDIODRIVER=dummy

cp -r "$build/run/Files" "$build/run/glimmet" "$work/"
cd "$work"
rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat Files/*.png

logged() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -qx "$1"; }
shots() { find Files -maxdepth 1 -name '*.png' | wc -l; }
# A key held as a player holds it (screens read keys once a frame).
press() {
  xdotool windowfocus --sync "$wid" keydown "$1"
  sleep "${2:-0.3}"
  xdotool keyup "$1"
}
# F11, then the new screenshot copied to the given name.
screenshot() {
  local before
  before=$(shots)
  press F11 0.1
  for _ in $(seq 1 100); do [ "$(shots)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1 # the file is complete once the game has written it
  cp "$(ls -t Files/*.png | head -n 1)" "$1"
}

./glimmet >/dev/null 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^#291 : Flonder' | head -n 1)
for _ in $(seq 1 600); do logged "Finished Loading" && break; sleep 0.1; done
sleep 4 # the loading floor, then the title screen slides in

press Return
sleep 1.5 # the view slides to the first room
xdotool windowfocus --sync "$wid" keydown Right
for _ in 1 2 3 4 5 6; do press z 0.4; sleep 0.3; done
screenshot play.png
xdotool keyup Right
press Escape # the pause menu, on "Continue"
sleep 1
press Up     # "Quit"
press Escape # leaves the menu on its choice
sleep 3      # the end picture and the pause after it
xdotool windowfocus --sync "$wid" key --delay 150 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace F l o n d e r
press Return
sleep 2 # the title screen slides in again, the record in its table
screenshot title.png
press Escape
sleep 2.5
press space
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
pid=

mkdir -p "$here/docs"
"$shrink" play.png "$here/docs/play.png"
"$shrink" title.png "$here/docs/title.png"
ls -l "$here/docs/play.png" "$here/docs/title.png"
