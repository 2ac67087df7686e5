#!/usr/bin/env bash
# End to end: the game installed into a prefix that is then made read-only, started from another
# folder with a fresh home and no XDG_DATA_HOME, as a desktop launcher starts it. Its pictures, fonts
# and sounds come from the install, its files go to ~/.local/share/glimmet and nowhere else; a second
# copy started meanwhile exits 1 and writes nothing; the first keeps its record. Then the same player's
# folder made read-only (as the user nobody when the test runs as root): the game says so, plays on and
# quits cleanly.
# Usage: installed.sh BUILD_DIR DUMP_SCORES
# Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
build=$(realpath "$1")
dump_scores=$(realpath "$2")

work=$(mktemp -d)
prefix=$work/prefix
home=$work/home
elsewhere=$work/elsewhere
player=$home/.local/share/glimmet
mkdir -p "$home" "$elsewhere"
cd "$work" || exit 1
cmake --install "$build" --prefix "$prefix" >install.log 2>&1 || fail "cmake --install failed: $(tail -n 5 install.log)"
chmod -R a-w "$prefix"
export HOME=$home
unset XDG_DATA_HOME
set_program_environment
start_display
touch stamp

# The installed program, started from another folder (start_program passes ./glimmet, unused here).
launch() {
  cd "$elsewhere" && exec "$prefix/bin/glimmet"
}
start_program launch
wait_until 100 test -f "$player/Files/Debug.txt" || fail "no log in the player's folder $player"
cd "$player" || exit 1
wait_for_title

# Every picture, font and sound came from the install.
! tr -d '\r' < Files/Debug.txt | grep -q '^.Could not load' || fail "assets were not loaded: $(grep 'Could not' Files/Debug.txt)"
for n in 1 2 6 98 99; do logged $'\t'"SFX($n)" || fail "sound effect $n was not found"; done
xprop -id "$wid" WM_CLASS | grep -q '"io.github.flonder.Glimmet"' || fail "the window's class is not the app id"
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no icon"

# A second copy for the same player: refused, and it touches nothing.
before=$(find "$player" -printf '%p %s %T@\n' | sort)
"$prefix/bin/glimmet" >"$work/second.txt" 2>&1
second=$?
[ "$second" -eq 1 ] || fail "a second copy exited with $second"
grep -q "already running; its files are in $player/Files" "$work/second.txt" ||
  fail "the second copy did not say why: $(cat "$work/second.txt")"
[ "$(find "$player" -printf '%p %s %T@\n' | sort)" = "$before" ] || fail "the second copy changed the player's files"
running || fail "the first copy ended"

play_and_quit_game
name_game I n s t a l l e d
wait_until 100 has_record_count 1 || fail "the record did not reach the player's score file"
quit_from_title check_saved
[ "$status" -eq 0 ] || fail "exit status $status"
check_shutdown_files
records | grep -q ' Installed$' || fail "the record is not named Installed: $(records)"
[ -z "$(find "$prefix" "$elsewhere" -newer "$work/stamp" 2>/dev/null)" ] ||
  fail "files were written outside the player's folder: $(find "$prefix" "$elsewhere" -newer "$work/stamp")"

# The player's folder read-only: said in the log, and the game plays and quits all the same.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null ||
    { echo "ok (the read-only part skipped: cannot drop to the user nobody)"; exit 0; }
  chown -R nobody:nogroup "$home"
  chmod a+x "$work"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod a-w Files Files/291
cd "$work" || exit 1
launch_unprivileged() {
  cd "$elsewhere" && exec "${run_as[@]}" "$prefix/bin/glimmet"
}
start_program launch_unprivileged
cd "$player" || exit 1
wait_for_title
logged $'\t'"$player/Files cannot be written: settings, scores and screenshots are not kept" ||
  fail "the read-only folder is not said in the log"
play_and_quit_game
name_game R
wait_for_log $'\tnuscores.dat could not be written' || fail "the unwritten record is not logged"
quit_from_title
[ "$status" -eq 0 ] || fail "exit status $status in a read-only folder"
logged $'\tSetup.ini could not be written' || fail "the unwritten settings are not logged"
records | grep -q ' Installed$' || fail "the earlier record was lost"
echo "ok: installed and read-only, started elsewhere: data from the install, files in $player only," \
  "a second copy refused, a read-only player folder said and survived"
