#!/usr/bin/env bash
# End to end: a whole game played by hand in the real program on the test X display, driven with
# xdotool as a player would: Return on the title screen starts it, the player walks and jumps, the
# pause menu's "Quit" ends it, a name is typed and confirmed. The record must be in nuscores.dat at
# once: the program is killed with SIGKILL right after the name entry, and the next start still has the
# record and shows it on the hiscore page (its title screen differs from the one of the first start).
# Usage: play_game.sh RUN_DIR DUMP_SCORES    Exit 77 (skipped) without a test display or xdotool.
set -u
run_dir=$1
dump_scores=$(realpath "$2")
[ -n "${GLIMMET_E2E_DISPLAY:-}" ] || { echo "skipped: no test X display (GLIMMET_E2E_DISPLAY)"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: xdotool missing"; exit 77; }

work=$(mktemp -d)
pid=
# A program left running would show its window to the next test: end it for good.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$run_dir/Files" "$run_dir/glimmet" "$work/" || exit 1
cd "$work" || exit 1
rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat Files/*.png

fail() {
  echo "FAIL: $*"
  [ -f Files/Debug.txt ] && tr -d '\r' < Files/Debug.txt | tail -n 20
  tail -n 20 out.txt 2>/dev/null
  exit 1
}

export DISPLAY=$GLIMMET_E2E_DISPLAY
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The graphics drivers loaded into an instrumented build leave allocations behind that are not ours.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

logged() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -qx "$1"; }
records() { "$dump_scores" Files/291 2>/dev/null; }
shots() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -cx $'\tSaved Screenshot 1'; }

# Starts the program and waits for its title screen; sets pid and wid.
start() {
  ./glimmet >out.txt 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^#291 : Flonder' 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "no window titled '#291 : Flonder's Glimmet' appeared"
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while loading"
    logged "Finished Loading" && break
    sleep 0.1
  done
  logged "Finished Loading" || fail "loading did not finish"
  sleep 4 # the loading floor of 2.5 s, then the title screen slides in
  kill -0 "$pid" 2>/dev/null || fail "the program ended instead of showing the title screen"
}

# A key held as a player presses it: screens test keys held once a frame, and a plain tap can fall
# between two frames.
press() {
  xdotool windowfocus --sync "$wid" keydown "$1" 2>/dev/null
  sleep "${2:-0.3}"
  xdotool keyup "$1" 2>/dev/null
}
# Single keys 150 ms apart, for the name entry, which takes one character and one Backspace a frame.
tap() { xdotool windowfocus --sync "$wid" key --delay 150 "$@" 2>/dev/null; }

# A screenshot of the current screen (F11), copied to the given name.
screenshot() {
  local before
  before=$(shots)
  sleep 1.1 # a screenshot within the same second would replace the last one
  press F11
  for _ in $(seq 1 100); do [ "$(shots)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(shots)" -gt "$before" ] || fail "F11 saved no screenshot for $1"
  cp "$(ls -t Files/Flonders\ Glimmet\ \(Screenshot_*\).png | head -n 1)" "$1"
}

start
screenshot title_empty.png
screenshot title_empty_again.png

press Return # start a game
sleep 1.5    # the view slides to the first room
press Right 1
press z
sleep 0.5
press Escape # the pause menu, on "Continue"
sleep 1
press Up # "Quit"
sleep 0.3
press Escape # leaves the menu on its choice
sleep 2.5    # the end picture and the pause after it
kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
[ -z "$(records)" ] || fail "a record was saved before the name was entered"
tap BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace T e s t e r
press Return
for _ in $(seq 1 50); do [ -n "$(records)" ] && break; sleep 0.1; done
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
start
screenshot title_with_record.png
press Escape
for _ in $(seq 1 100); do logged "Play again, soon!!" && break; sleep 0.1; done
logged "Play again, soon!!" || fail "Escape on the title screen did not reach the farewell screen"
sleep 2.5
press space
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status of the second run"
[ "$(records)" = "$saved" ] || fail "the second run changed the record: $(records)"

cmp -s title_empty.png title_empty_again.png || fail "the title screen changes by itself; it cannot show a new record"
cmp -s title_empty.png title_with_record.png && fail "the title screen of the next start does not show the record"
echo "ok: a game quit from the pause menu, named Tester, saved at once and shown by the next start: $saved"
