#!/usr/bin/env bash
# End to end: a player with a French keyboard layout, and a game left for another window. Keys are
# taken by position: the key labelled W on a French keyboard sits where a US keyboard has Z, player 1's
# start button, so W starts a game and Z (at the US W position) does not. During the game another
# window takes the focus, just after the clock turned to a new second: the pause menu opens by itself
# and the clock stops. Two seconds later the player comes back and chooses "Continue" (Escape): the
# game's first frames show the clock as it was when the focus left (read from the window), and then it
# runs on. The focus leaves once more, and the player leaves the menu that opened on "Quit" (Up,
# Escape), so the game ends quit and its record says so. The title screen's prompt names the start key
# by its label: it differs between a start on the US layout and one on the French layout (the letter
# itself is checked in-process). The two title screens are kept in OUT_DIR, when given.
# Usage: layout_and_focus.sh RUN_DIR DUMP_SCORES PNG_FACTS WINDOW_FACTS [OUT_DIR]   Exit 77 (skipped)
# without Xvfb, xdotool, setxkbmap or xmessage.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
command -v setxkbmap >/dev/null || { echo "skipped: setxkbmap missing"; exit 77; }
command -v xmessage >/dev/null || { echo "skipped: xmessage missing"; exit 77; }
dump_scores=$(realpath "$2")
png_facts=$(realpath "$3")
window_facts=$(realpath "$4")
out_dir=${5:+$(realpath "$5")}
enter_fresh_run_folder "$1"
start_display

# title_screenshot NAME: F11 on the title screen, the picture copied to NAME (and into OUT_DIR).
title_screenshot() {
  screenshot "$1"
  [ -z "$out_dir" ] || cp "$1" "$out_dir/"
  rm -f Files/*.png
}

setxkbmap us || fail "setxkbmap us failed"
start_program
wait_for_title
title_screenshot title_us.png
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
rm -f Files/Debug.txt

setxkbmap fr || fail "setxkbmap fr failed"
start_program
wait_for_title
title_screenshot title_fr.png
# The prompt "Press Start (Z) To Begin" under the title, on the 800 x 600 window.
[ "$("$png_facts" title_us.png title_fr.png 140 285 260 30)" -gt 0 ] ||
  fail "the title prompt names the start key the same on the US and the French layout"

press z
sleep 1.5
pointer_moved && fail "the key labelled Z on a French keyboard (US W) started a game"
press w
wait_until 30 pointer_moved || fail "the key labelled W on a French keyboard (US Z) did not start a game"

sleep 1.5 # the view slides to the first room
xmessage -geometry 200x100+0+0 "another window" &
other=$!
other_wid=
for _ in $(seq 1 100); do
  other_wid=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1)
  [ -n "$other_wid" ] && break
  sleep 0.1
done
[ -n "$other_wid" ] || fail "xmessage showed no window"

# The clock, "1:28" at the top right of the 800 x 600 window, as a checksum of its pixels (the view
# stands still, so they change only with the clock).
clock() { "$window_facts" "$wid" 500 0 120 45; }
# next_reading FROM: reads the clock without a pause until it shows something other than FROM twice in
# a row (at most 3 seconds), and prints that.
next_reading() {
  local last= now end=$(($(now_ms) + 3000))
  while [ "$(now_ms)" -lt "$end" ]; do
    now=$(clock)
    [ "$now" != "$1" ] && [ "$now" = "$last" ] && { echo "$now"; return 0; }
    last=$now
  done
  return 1
}
# shows_within MS READING: whether the clock shows READING at some moment within MS milliseconds.
shows_within() {
  local end=$(($(now_ms) + $1))
  while [ "$(now_ms)" -lt "$end" ]; do [ "$(clock)" = "$2" ] && return 0; done
  return 1
}

# Away just after the clock turned: the game time about the leaving and the coming back is a small part
# of a second, so a clock that stopped shows the same reading after Continue, and one that ran on shows
# two seconds less.
left=$(next_reading "$(clock)") || fail "the clock does not run during the game"
xdotool windowfocus --sync "$other_wid" 2>/dev/null
sleep 2
press Escape 0.15 # in the pause menu: "Continue"
shows_within 1000 "$left" || fail "the clock ran while the focus was away"
next_reading "$left" >/dev/null || fail "the clock does not run again after Continue"

xdotool windowfocus --sync "$other_wid" 2>/dev/null
sleep 1
kill "$other" 2>/dev/null
# Back in the game: in the pause menu Up chooses "Quit" and Escape leaves it; without the menu, Up would
# jump and Escape would open the menu on "Continue", and no record would follow.
press Up
sleep 0.3
press Escape
sleep 2.5 # the end picture and the pause after it
running || fail "the program ended during the game"
name_game F o c u s
wait_until 50 has_records || fail "no record: losing the focus did not open the pause menu"
set -- $(records)
[ "$2" = 1 ] || fail "the record is not marked as quit: $*"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
echo "ok: W starts a game on a French layout, Z does not; focus lost during the game opened the pause menu and stopped the clock"
