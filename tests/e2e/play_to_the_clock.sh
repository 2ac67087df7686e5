#!/usr/bin/env bash
# End to end, a whole game to its natural end: Return on the title screen starts it, the player runs and
# jumps a little and then lets the 90-second clock run out. After "Game Over" and its pause the name
# entry suggests the default name, which a fresh Return confirms; the record (not marked as quit) is
# then in nuscores.dat, and the program leaves through the farewell screen with everything saved.
# Runs in the normal build only: the game lasts its full 90 seconds of real time, and the sanitizer
# build plays whole games in process (the WholeGame tests).
# Usage: play_to_the_clock.sh RUN_DIR DUMP_SCORES SANITIZE
# Exit 77 (skipped) without a test display or xdotool, or in the sanitizer build.
set -u
source "$(dirname "$0")/player.sh"
[ "${3:-OFF}" = "ON" ] && { echo "skipped: the sanitizer build plays whole games in process"; exit 77; }
skip_without_display
dump_scores=$(realpath "$2")
enter_fresh_run_folder "$1"
# Frameskip on (the engine test passes no batch): the game keeps its 60 steps a second and draws every
# other one, so that its 90 seconds take 90 seconds even while the sanitizer build compiles beside it.
export GLIMMET_ENGINE_TEST_SPRITES=0
software_renderer
start_display

start_program
wait_for_title
start_game
started=$SECONDS
sleep 1.5 # the view slides to the first room
press Right 0.8
press z
press Left 0.8

# The clock runs out 90 seconds after the start (5400 frames); a Return pressed earlier does nothing in
# the game, and one held into the name entry does not confirm it. So Return is pressed now and then
# until the record is there, for at most three minutes of a machine too loaded to keep 60 frames a
# second: never after it, since on the title screen Return starts the next game.
sleep 88
while [ -z "$(records)" ] && [ $((SECONDS - started)) -lt 270 ]; do
  running || fail "the program ended during the game"
  press Return
  wait_until 15 has_records
done
saved=$(records)
[ -n "$saved" ] || fail "no record $((SECONDS - started)) s after the game started"
[ $((SECONDS - started)) -ge 90 ] || fail "the game ended after $((SECONDS - started)) s, before its clock"
# Score Quit Timestamp Name
set -- $saved
[ "$#" -eq 4 ] || fail "expected one record, found: $saved"
[ "$2" = 0 ] || fail "a game that ran out of time is marked as quit: $saved"
[ "$4" = Player ] || fail "the default name was not kept: $saved"

# The title screen is back at once; Escape counts once a title frame has seen it released.
sleep 1
quit_from_title check_saved
[ "$status" -eq 0 ] || fail "exit status $status"
check_shutdown_files
[ "$(records)" = "$saved" ] || fail "the shutdown changed the record: $(records)"
echo "ok: a game played to the end of its clock, named Player, saved at once: $saved"
