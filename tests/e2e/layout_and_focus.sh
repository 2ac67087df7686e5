#!/usr/bin/env bash
# End to end: a player with a French keyboard layout, and a game left for another window. Keys are
# taken by position: the key labelled W on a French keyboard sits where a US keyboard has Z, player 1's
# start button, so W starts a game and Z (at the US W position) does not. During the game another
# window takes the focus: the pause menu opens by itself, which the player then leaves on "Quit" (Up,
# Escape), so the game ends quit and its record says so. The title screen's prompt names the start key
# by its label: it differs between a start on the US layout and one on the French layout (the letter
# itself is checked in-process). The two title screens are kept in OUT_DIR, when given.
# Usage: layout_and_focus.sh RUN_DIR DUMP_SCORES PNG_FACTS [OUT_DIR]   Exit 77 (skipped) without Xvfb,
# xdotool, setxkbmap or xmessage.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
command -v setxkbmap >/dev/null || { echo "skipped: setxkbmap missing"; exit 77; }
command -v xmessage >/dev/null || { echo "skipped: xmessage missing"; exit 77; }
dump_scores=$(realpath "$2")
png_facts=$(realpath "$3")
out_dir=${4:+$(realpath "$4")}
enter_fresh_run_folder "$1"
start_display

# title_screenshot NAME: F11 on the title screen, the picture copied to NAME (and into OUT_DIR).
title_screenshot() {
  local before
  before=$(shots)
  press F11
  wait_until 100 more_shots_than "$before" || fail "F11 saved no screenshot"
  cp "$(ls -t Files/Flonders\ Glimmet\ \(Screenshot_*\).png | head -n 1)" "$1"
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
xdotool windowfocus --sync "$other_wid" 2>/dev/null
sleep 2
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
echo "ok: W starts a game on a French layout, Z does not; focus lost during the game opened the pause menu"
