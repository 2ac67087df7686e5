#!/usr/bin/env bash
# End to end: the window as a player handles it on a 1280 x 1024 screen (5:4, a shape none of the
# drawing areas has). Resized to 1000 x 600, the window shows the title screen's 800 x 600 picture at
# its full height, centred between black bars at the sides (read from the window's pixels). Alt+Enter
# makes it fullscreen, the size of the screen, with the picture at 1280 x 960 between bars above and
# below, and records "Fullscreen = True" in Setup.ini; Alt+Enter again makes it a window again.
# Usage: window_shape.sh RUN_DIR WINDOW_FACTS   Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
window_facts=$(realpath "$2")
enter_fresh_run_folder "$1"
start_display 1280x1024

facts() { "$window_facts" "$wid"; }
# shows FACTS: whether the window's facts are FACTS (width height, and the picture's x y w h), within a
# pixel either way of each figure, as scaling rounds.
shows() {
  local actual
  read -r -a actual <<<"$(facts)"
  local -a wanted=($1)
  [ "${#actual[@]}" -eq 6 ] || return 1
  for i in 0 1 2 3 4 5; do
    local d=$((actual[i] - wanted[i]))
    [ "${d#-}" -le 1 ] || return 1
  done
}
setup_says() { tr -d '\r' < Files/Setup.ini 2>/dev/null | grep -qx "$1"; }

start_program
wait_for_title
shows "800 600 0 0 800 600" || fail "the window as opened: $(facts)"

xdotool windowsize --sync "$wid" 1000 600 2>/dev/null
wait_until 30 shows "1000 600 100 0 800 600" || fail "resized to 1000 x 600 the window shows: $(facts)"

xdotool windowfocus --sync "$wid" key alt+Return 2>/dev/null
wait_until 50 shows "1280 1024 0 32 1280 960" || fail "Alt+Enter: the window shows $(facts)"
wait_until 30 setup_says "Fullscreen = True" || fail "Alt+Enter did not record fullscreen in Setup.ini"

xdotool windowfocus --sync "$wid" key alt+Return 2>/dev/null
wait_until 50 eval '[ "$(facts | cut -d" " -f1)" -lt 1280 ]' || fail "Alt+Enter again: the window is $(facts)"
wait_until 30 setup_says "Fullscreen = False" || fail "Alt+Enter again did not record the window in Setup.ini"
running || fail "the program ended"
echo "ok: a resized window and fullscreen keep the picture's shape between bars; Alt+Enter goes both ways"
