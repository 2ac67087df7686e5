#!/usr/bin/env bash
# End to end: a whole game played by hand in the real program on an X display of its own, driven with
# xdotool as a player would: Return on the title screen starts it, the player walks and jumps, the
# pause menu's "Quit" ends it, a name is typed and confirmed. The record must be in nuscores.dat at
# once: the program is killed with SIGKILL right after the name entry, and the next start still has the
# record and shows it on the hiscore page (its title screen differs from the one of the first start).
# Usage: play_game.sh RUN_DIR DUMP_SCORES PNG_FACTS   Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
dump_scores=$(realpath "$2")
png_facts=$(realpath "$3")
enter_fresh_run_folder "$1"
software_renderer
start_display

# Whether two screenshots show the same below the settings hint at the top, which flashes with the clock.
same_below_hint() { [ "$("$png_facts" "$1" "$2" 0 30 800 570)" = 0 ]; }

start_program
wait_for_title
screenshot title_empty.png
screenshot title_empty_again.png

play_and_quit_game
[ -z "$(records)" ] || fail "a record was saved before the name was entered"
name_game T e s t e r
wait_until 50 has_records || fail "the record of the game was not saved"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
saved=$(records)
[ "$(printf '%s\n' "$saved" | wc -l)" -eq 1 ] || fail "expected one record after the game, found: $saved"
# Score Quit Timestamp Name
set -- $saved
[ "$2" = 1 ] || fail "the record is not marked as quit: $saved"
[ "${*:4}" = Tester ] || fail "the record's name is not Tester: $saved"
[ ! -e Files/291/nuscores.dat.tmp ] || fail "a temporary score file was left behind"

# The next start reads the record and shows it on the hiscore page.
rm -f Files/Debug.txt
start_program
wait_for_title
screenshot title_with_record.png
quit_from_title check_saved
[ "$status" -eq 0 ] || fail "exit status $status of the second run"
[ "$(records)" = "$saved" ] || fail "the second run changed the record: $(records)"

same_below_hint title_empty.png title_empty_again.png || fail "the title screen changes by itself; it cannot show a new record"
same_below_hint title_empty.png title_with_record.png && fail "the title screen of the next start does not show the record"
echo "ok: a game quit from the pause menu, named Tester, saved at once and shown by the next start: $saved"
