#!/usr/bin/env bash
# End to end: frameskip that the engine test chose can come back off, on any machine. The engine test's
# outcome is fixed by the maintainers' knob GLIMMET_ENGINE_TEST_SPRITES. A first start held to no sprites
# at all, as on a machine far too slow, has the test switch frameskip on: the title screen then shows the
# message in its bottom left corner (read from the window: that corner differs from the next start's,
# which has no message), and Setup.ini holds ESSByTest=1 beside ESS=1. The next start, said to hold 2000
# sprites, measures again at 60 frames a second rather than 30 and switches frameskip off: the log says
# so and Setup.ini has no ESS line. The first title screen is kept in OUT_DIR, when given.
# Usage: frameskip_retest.sh RUN_DIR WINDOW_FACTS PNG_FACTS [OUT_DIR]
# Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
window_facts=$(realpath "$2")
png_facts=$(realpath "$3")
out_dir=${4:+$(realpath "$4")}
enter_fresh_run_folder "$1"
start_display

setup_has() { tr -d '\r' < Files/Setup.ini | grep -q "$1"; }
message_corner="0 580 400 20" # the messages' line at the foot of the 800 x 600 window

start_program env GLIMMET_ENGINE_TEST_SPRITES=0
wait_for_title
"$window_facts" "$wid" slow_start.png || fail "the window could not be read"
[ -z "$out_dir" ] || cp slow_start.png "$out_dir/"
logged $'\tBatches of up to 0 sprites pass, as GLIMMET_ENGINE_TEST_SPRITES says' ||
  fail "the engine test was not held to no sprites"
logged "Settings Overwritten, Set to Default Lower Limits at 30fps." || fail "the slow start kept 60 frames a second"
quit_from_title
setup_has '^ESS=1 ' || fail "frameskip the engine test chose is not in Setup.ini"
setup_has '^ESSByTest=1 ' || fail "Setup.ini does not say that the engine test chose frameskip"

rm -f Files/Debug.txt
start_program env GLIMMET_ENGINE_TEST_SPRITES=2000
wait_for_title
"$window_facts" "$wid" next_start.png || fail "the window could not be read"
logged "Aiming for 60,2" || fail "the next start did not measure again at 60 frames a second"
logged $'\tFrameskip Off, the test kept the pace at 60fps.' || fail "the next start did not switch frameskip off"
[ "$("$png_facts" slow_start.png next_start.png $message_corner)" -gt 200 ] ||
  fail "the slow start's title screen showed no message"
quit_from_title
setup_has '^ESS' && fail "frameskip was switched off but Setup.ini still has it"
echo "ok: frameskip chosen by a slow engine test and said on screen, switched off by the next start"
