#!/usr/bin/env bash
# End to end: the program in a damaged run folder: a sound effect and the badge sound missing, a font
# missing, the tile sheet cut short, lev.png a picture of 1 x 1 pixels, garbage lines between the good
# records of nuscores.dat, and the Files folder read-only (run as the user nobody when the test runs as
# root; skipped with a message when it cannot drop its rights). The program must start, play a game,
# quit from the title screen, keep every good record plus the new one, and log what it could not do.
# Usage: damaged_run_folder.sh RUN_DIR ADD_SCORE DUMP_SCORES ONE_PIXEL_PNG
# Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
add_score=$(realpath "$2")
dump_scores=$(realpath "$3")
one_pixel=$(realpath "$4")
enter_fresh_run_folder "$1"
start_display

# Missing and damaged assets.
rm -f Files/291/003.wav Files/Common/badgeget.wav "Files/Common/Blue Highway.ttf"
head -c 3000 Files/291/gfx.png > gfx.png && mv gfx.png Files/291/gfx.png
cp "$one_pixel" Files/291/lev.png

# Three good records with garbage between them: text, blank and short lines, hex whose check fails, a
# good line cut in half, control bytes and a NUL, a line of 100,000 characters.
"$add_score" Files/291 4200 0 1700000000 Early && "$add_score" Files/291 150 1 1700086400 Middle &&
  "$add_score" Files/291 77 0 1700172800 Late || fail "the score file could not be prepared"
good=$(records)
[ "$(printf '%s\n' "$good" | wc -l)" -eq 3 ] || fail "the prepared score file holds: $good"
mapfile -t lines < <(tr -d '\r' < Files/291/nuscores.dat)
{
  printf '%s\r\n' "${lines[0]}" "${lines[1]}" "not a record at all" "" "ZZ" "0123456789ABCDEF0123456789ABCDEF"
  printf '%s\r\n' "${lines[2]:0:$((${#lines[2]} / 2))}" "${lines[2]}"
  printf '\001\002\377|||\000AB\r\n'
  head -c 100000 /dev/zero | tr '\0' 'F'
  printf '\r\n%s\r\n' "${lines[3]}"
} > Files/291/nuscores.dat

# A read-only Files folder. Only the log may be written there: it is kept from an earlier run, so that
# this run can report what it could not do.
run_as=()
read_only=yes
: > Files/Debug.txt
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    chown -R nobody:nogroup "$work"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    echo "note: running as root without a way to drop to the user nobody: the Files folder stays writable"
    read_only=no
  fi
fi
[ "$read_only" = yes ] && chmod a-w Files

start_program "${run_as[@]}"
wait_for_title
press F11 # a screenshot, which a read-only Files folder cannot take
wait_for_log $'\tSaved Screenshot [01]' || fail "F11 on the title screen was not handled"
play_and_quit_game
name_game D a m a g e d
wait_until 50 has_record_count 4
quit_from_title
[ "$status" -eq 0 ] || fail "exit status $status"

after=$(records)
[ "$(printf '%s\n' "$after" | wc -l)" -eq 4 ] || fail "expected the 3 good records and the new one, found:
$after"
printf '%s\n' "$after" | grep -q ' Damaged$' || fail "the new record is not named Damaged: $after"
printf '%s\n' "$good" | while read -r record; do
  printf '%s\n' "$after" | grep -qx -F "$record" || fail "a good record was lost: $record"
done || exit 1

[ "$(tr -d '\r' < Files/Debug.txt | tail -n 1)" = "Play again, soon!!" ] || fail "the log does not end with the farewell line"
[ ! -e Files/291/crash.dat ] || fail "crash.dat left behind"
logged "Level picture lev.png is 1 x 1, smaller than 512 x 512: the rest has no walls" ||
  fail "the small level picture is not logged"
if [ "$read_only" = yes ]; then
  logged $'\tSetup.ini could not be written' || fail "the unwritable Setup.ini is not logged"
  logged $'\tSaved Screenshot 0' || fail "the failed screenshot is not logged"
  [ ! -e Files/Setup.ini ] || fail "Setup.ini appeared in a read-only folder"
else
  [ -f Files/Setup.ini ] || fail "Setup.ini not written"
fi
echo "ok: a damaged run folder (read-only Files: $read_only): the game played and quit, every good record" \
  "kept with the new one, the failures logged"
