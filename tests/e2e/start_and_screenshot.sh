#!/usr/bin/env bash
# End to end: the real program in a real window on an X display of its own, driven with xdotool as a
# player would: a first start without Setup.ini, F11 while it loads and again on the title screen, Escape
# to the farewell screen, a key to end. The files it leaves are checked: the log against the expected first-run
# log, the screenshots with the game's own PNG reader.
# Usage: start_and_screenshot.sh RUN_DIR PNG_FACTS   Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
png_facts=$(realpath "$2")
expected_log=$(realpath "$(dirname "$0")/../fixtures/first_run_debug.txt")
enter_fresh_run_folder "$1"
unset GLIMMET_ENGINE_TEST_SPRITES # a first start measures this machine as a player's start does
start_display

start_program
geometry=$(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*$')
[ "$geometry" = "800x600" ] || fail "window is $geometry, expected 800x600"

# Screenshots of the loading frames (the engine test's frames handle F11) until loading is over.
shoot() { xdotool windowfocus --sync "$wid" key F11 2>/dev/null; }
wait_for_title shoot
before=$(shots)
shoot
wait_until 100 more_shots_than "$before" || fail "F11 on the title screen saved no screenshot"
quit_from_title check_saved
[ "$status" -eq 0 ] || fail "exit status $status"
check_shutdown_files
logged $'\tUsing OpenGL Driver' || fail "no OpenGL driver line"
logged $'\tSaved Screenshot 1' || fail "no screenshot was saved"

# The log as the in-process first run writes it, once what depends on the machine and on the player is
# taken out: the engine test's figures, its frameskip line and the renderer fallback (both depend on the
# machine's speed and drivers), and each screenshot's block of lines.
tr -d '\r' < Files/Debug.txt | awk '
  /^\t(Main sprites|Glowy Sprites|Particles) : -?[0-9]+$/ { sub(/: -?[0-9]+$/, ": #") }
  /^Settings Overwritten, Set to Default Lower Limits at 30fps\.$/ || /^\tRenderer not available here/ { next }
  held && $0 == "\tScreenshot" { held = 0; shot = 1; next }
  held { print ""; held = 0 }
  shot { if ($0 == "") shot = 0; next }
  $0 == "" { held = 1; next }
  { print }
  END { if (held) print "" }' > log_masked.txt
tr -d '\r' < "$expected_log" > log_expected.txt
diff log_expected.txt log_masked.txt > log_diff.txt || fail "the log differs from the expected first-run log:
$(head -n 40 log_diff.txt)"

shots=$(ls -tr Files/Flonders\ Glimmet\ \(Screenshot_*\).png 2>/dev/null)
shot=$(printf '%s\n' "$shots" | head -n 1)
title=$(printf '%s\n' "$shots" | tail -n 1)
[ -n "$shot" ] || fail "no screenshot file in Files/"
[ "$shot" != "$title" ] || fail "no screenshot of the title screen"
# Each picture is the window's size and shows more than one colour; the title differs from loading.
for picture in "$shot" "$title"; do
  facts=$("$png_facts" "$picture") || fail "$picture is not a readable PNG"
  set -- $facts
  [ "$1x$2" = "$geometry" ] || fail "$picture is $1x$2, the window $geometry"
  [ "$3" -gt 1 ] || fail "$picture is all one colour"
done
differing=$("$png_facts" "$shot" "$title") || fail "the screenshots cannot be compared"
[ "$differing" -gt 0 ] || fail "the title screen looks like the loading frame"
echo "ok: window 800x600, the expected log, loading and title screenshots of the window's size" \
  "($differing pixels differ), farewell screen ended by a key"
