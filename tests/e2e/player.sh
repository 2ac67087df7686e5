# Sourced by the end-to-end scripts: the real program started in a fresh copy of the run folder on the
# test X display and driven with xdotool as a player drives it. Defines functions and, through
# enter_fresh_run_folder, the variables work, pid and wid.
#
# A script calls skip_without_display, then enter_fresh_run_folder RUN_DIR; everything the program
# leaves is removed on exit and a program still running is killed, so no window is left to the next test.

skip_without_display() {
  [ -n "${GLIMMET_E2E_DISPLAY:-}" ] || { echo "skipped: no test X display (GLIMMET_E2E_DISPLAY)"; exit 77; }
  command -v xdotool >/dev/null || { echo "skipped: xdotool missing"; exit 77; }
}

# A copy of the program and its Files/ folder without the files a run leaves (setup, log, scores,
# marker, screenshots), made the current folder.
enter_fresh_run_folder() {
  work=$(mktemp -d)
  pid=
  wid=
  trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; wait 2>/dev/null; chmod -R u+w "$work"; rm -rf "$work"' EXIT
  cp -r "$1/Files" "$1/glimmet" "$work/" || exit 1
  cd "$work" || exit 1
  rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat Files/291/crash.dat Files/*.png

  export DISPLAY=$GLIMMET_E2E_DISPLAY
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER
  # The graphics drivers loaded into an instrumented build leave allocations behind that are not ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
}

fail() {
  echo "FAIL: $*"
  [ -f Files/Debug.txt ] && tr -d '\r' < Files/Debug.txt | tail -n 20
  tail -n 20 out.txt 2>/dev/null
  exit 1
}

logged() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -qx "$1"; }

# The records of the run folder's score file as the game reads them, newest first, one a line
# ("Score Quit Timestamp Name"), through the dump_scores tool the script names in $dump_scores.
records() { "$dump_scores" Files/291 2>/dev/null; }

# wait_for_log LINE [TENTHS]: until the log holds the line (at most TENTHS tenths of a second, 100).
wait_for_log() {
  for _ in $(seq 1 "${2:-100}"); do logged "$1" && return 0; sleep 0.1; done
  logged "$1"
}

# start_program [COMMAND...]: starts the program (through COMMAND, which must exec it, when given) and
# waits for its window; sets pid and wid.
start_program() {
  # The title art drifts with the pointer: keep the pointer off the window, so that no pointer event
  # arriving at some moment moves what a screenshot shows.
  xdotool mousemove 0 0 2>/dev/null
  "$@" ./glimmet >>out.txt 2>&1 &
  pid=$!
  # Searched again until it appears rather than once with --sync, which has been seen to come back
  # empty at once at start (one X error while it walks the window tree ends a search).
  for _ in $(seq 1 600); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^#291 : Flonder' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled '#291 : Flonder's Glimmet' appeared"
}

# wait_for_title [COMMAND...]: waits until loading is over (running COMMAND every tenth of a second
# meanwhile, when given) and the title screen has slid in.
wait_for_title() {
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while loading"
    logged "Finished Loading" && break
    "$@"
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

# A game as a player quits it: Return on the title starts it, a few steps and a jump, "Quit" from the
# pause menu. Returns on the name entry.
play_and_quit_game() {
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
}

# name_game KEY...: on the name entry, the suggested name erased, the keys typed and Return. Spare
# Backspaces: two that land in one slow frame count once, and more than the name has do no harm.
name_game() {
  tap BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "$@"
  press Return
}

# wait_for_end [TENTHS]: waits until the program has ended (at most TENTHS tenths of a second, 100)
# and sets status to its exit status; fails when it is still running.
wait_for_end() {
  for _ in $(seq 1 "${1:-100}"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
  status=$?
  pid=
}

# quit_from_title [COMMAND...]: Escape on the title screen, COMMAND run once the farewell screen shows,
# then a key on the farewell screen once it waits for one.
quit_from_title() {
  press Escape
  wait_for_log "Play again, soon!!" || fail "Escape on the title screen did not reach the farewell screen"
  "$@"
  sleep 2.5 # past the release wait: the farewell screen now stays until a key is pressed
  kill -0 "$pid" 2>/dev/null || fail "the farewell screen did not wait for a key"
  press space
  wait_for_end
}

# Settings and scores are written before the farewell screen shows.
check_saved() {
  [ -f Files/Setup.ini ] && [ -f Files/291/nuscores.dat ] ||
    fail "Setup.ini and nuscores.dat are not written before the farewell screen"
}

# The files a shutdown leaves: settings and scores written, the log ends with the farewell line, no
# crash marker.
check_shutdown_files() {
  [ -f Files/Setup.ini ] || fail "Setup.ini not written"
  [ -f Files/291/nuscores.dat ] || fail "nuscores.dat not written"
  [ "$(tr -d '\r' < Files/Debug.txt | tail -n 1)" = "Play again, soon!!" ] ||
    fail "the log does not end with the farewell line"
  [ ! -e Files/291/crash.dat ] || fail "crash.dat left behind"
}
