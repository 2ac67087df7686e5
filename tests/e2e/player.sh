# Sourced by the end-to-end scripts: the real program started in a fresh copy of the run folder on an X
# display of the script's own and driven with xdotool as a player drives it. Defines functions and the
# variables work, pid, wid and xvfb_pid.
#
# A script calls skip_without_display, enter_fresh_run_folder RUN_DIR and start_display; everything the
# program leaves is removed on exit, and a program or X server still running is ended, so that nothing
# is left behind and scripts can run side by side.

work=
pid=
wid=
xvfb_pid=
finish() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -n "$work" ]; then
    chmod -R u+w "$work"
    rm -rf "$work"
  fi
}
trap finish EXIT

skip_without_display() {
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb missing"; exit 77; }
  command -v xdotool >/dev/null || { echo "skipped: xdotool missing"; exit 77; }
}

# wait_until TENTHS COMMAND...: runs COMMAND every tenth of a second until it succeeds, at most TENTHS
# times; the status is COMMAND's last.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq 2 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# Milliseconds since the epoch.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

# sleep_until MS: sleeps until now_ms reaches MS (not at all when it has).
sleep_until() {
  local left=$(($1 - $(now_ms)))
  [ "$left" -gt 0 ] && sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
  return 0
}

# A copy of the program and its Files/ folder without the files a run leaves (setup, log, scores,
# marker, screenshots), made the current folder.
enter_fresh_run_folder() {
  work=$(mktemp -d)
  cp -r "$1/Files" "$1/glimmet" "$work/" || exit 1
  cd "$work" || exit 1
  rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat Files/291/crash.dat Files/*.png
  set_program_environment
}

# The environment every script starts the program in: no sound card, the display of start_display.
set_program_environment() {
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER
  # The engine test passes batches of up to 1500 sprites whatever it measures: scripts that run side by
  # side on a loaded machine would otherwise switch frameskip on now and then, and play at 30 frames a
  # second. Its measuring is tested by the first start of start_and_screenshot and by frameskip_retest.
  export GLIMMET_ENGINE_TEST_SPRITES=1500
  # llvmpipe (OpenGL without a graphics card) draws in the program's own thread: its helper threads
  # cost more than they save when several programs share the machine.
  export LP_NUM_THREADS=0
  # The graphics drivers loaded into an instrumented build leave allocations behind that are not ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
}

# start_display [WIDTHxHEIGHT]: an X server of this script's own, with one screen of that size
# (1280x1024 unless given), made the DISPLAY; it is ended on exit. Xvfb picks a free display number and
# reports it once it accepts clients. -noreset: a script starts one program after another, each the
# only client, and a server that loses its last client resets and for a moment refuses the next one.
start_display() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_until 300 test -s "$number"
  DISPLAY=:$(head -n 1 "$number")
  rm -f "$number"
  [ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
  export DISPLAY
}

fail() {
  echo "FAIL: $*"
  [ -f Files/Debug.txt ] && tr -d '\r' < Files/Debug.txt | tail -n 20
  grep -v '^ALSA lib' out.txt 2>/dev/null | tail -n 20
  exit 1
}

logged() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -qx "$1"; }
# How many lines of the log are LINE.
log_count() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -cx -- "$1"; }
running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }
# How many screenshots the log says were saved, and whether more than N were.
shots() { log_count $'\tSaved Screenshot 1'; }
more_shots_than() { [ "$(shots)" -gt "$1" ]; }

# The records of the run folder's score file as the game reads them, newest first, one a line
# ("Score Quit Timestamp Name"), through the dump_scores tool the script names in $dump_scores.
records() { "$dump_scores" Files/291 2>/dev/null; }
has_records() { [ -n "$(records)" ]; }
# has_record_count N: whether the score file holds N records.
has_record_count() { [ "$(records | wc -l)" -eq "$1" ]; }

# wait_for_log LINE [TENTHS]: until the log holds the line (at most TENTHS tenths of a second, 100).
wait_for_log() { wait_until "${2:-100}" logged "$1"; }

# The program's visible window, searched again until it appears (at most a minute) rather than once
# with --sync, which has been seen to come back empty at once at start (one X error while it walks the
# window tree ends a search); sets wid.
find_window() {
  for _ in $(seq 1 600); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^#291 : Flonder' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    running || return 1
    sleep 0.1
  done
  return 1
}

# start_program [COMMAND...]: starts the program (through COMMAND, which must exec it, when given) and
# waits for its window; sets pid, wid and window_ms, when the window was found.
start_program() {
  # The title art drifts with the pointer: keep the pointer off the window, so that no pointer event
  # arriving at some moment moves what a screenshot shows. A game's start moves it (start_game).
  xdotool mousemove 0 0 2>/dev/null
  "$@" ./glimmet >>out.txt 2>&1 &
  pid=$!
  find_window || fail "no window titled '#291 : Flonder's Glimmet' appeared"
  window_ms=$(now_ms)
}

# wait_for_title [COMMAND...]: waits until loading is over (running COMMAND every tenth of a second
# meanwhile, when given) and the title screen has slid in.
wait_for_title() {
  for _ in $(seq 1 600); do
    running || fail "the program ended while loading"
    logged "Finished Loading" && break
    "$@"
    sleep 0.1
  done
  logged "Finished Loading" || fail "loading did not finish"
  # The last loading frame stays until 2.5 s after loading began, which was before the window
  # appeared; then the title screen slides in over 32 frames, about half a second.
  local floor=$((window_ms + 2500)) now
  now=$(now_ms)
  sleep_until $(( (floor > now ? floor : now) + 1000 ))
  running || fail "the program ended instead of showing the title screen"
}

# software_renderer: the next start draws with SDL's software renderer ("GFX Engine = DX7" in
# Setup.ini), at a fifth of the processor time that OpenGL through llvmpipe takes. For the scripts about
# the game rather than the renderer, so that scripts side by side leave room to the sanitizer build.
software_renderer() { printf '[Graphics]\r\nGFX Engine = DX7\r\n' >Files/Setup.ini; }

# A key held as a player presses it: screens test keys held once a frame, and a plain tap can fall
# between two frames.
press() {
  xdotool windowfocus --sync "$wid" keydown "$1" 2>/dev/null
  sleep "${2:-0.3}"
  xdotool keyup "$1" 2>/dev/null
}
# Single keys 150 ms apart, for the name entry, which takes one character and one Backspace a frame.
tap() { xdotool windowfocus --sync "$wid" key --delay 150 "$@" 2>/dev/null; }

# screenshot COPY [TENTHS]: F11 on the window, a second after any earlier one (a screenshot within the
# same second would replace the last), then a wait (at most TENTHS tenths of a second, 100) until the
# log says it was saved, which also shows that the window runs frames. The picture is copied to COPY
# unless COPY is empty.
screenshot() {
  local before
  before=$(shots)
  sleep 1.1
  press F11
  wait_until "${2:-100}" more_shots_than "$before" || fail "F11 saved no screenshot${1:+ for $1}"
  [ -z "$1" ] || cp "$(ls -t Files/Flonders\ Glimmet\ \(Screenshot_*\).png | head -n 1)" "$1"
}

# Whether the pointer has left the corner where start_program put it.
pointer_moved() { [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" != "x:0 y:0" ]; }

# start_game: Return on the title screen until a game has started, which moves the pointer into the
# window's far corner. A Return that reaches the game does nothing there.
start_game() {
  for _ in 1 2 3 4 5; do
    press Return
    wait_until 20 pointer_moved && return 0
    running || fail "the program ended on the title screen"
  done
  fail "Return on the title screen started no game"
}

# A game as a player quits it: Return on the title starts it, a few steps and a jump, "Quit" from the
# pause menu. Returns on the name entry.
play_and_quit_game() {
  start_game
  sleep 1.5 # the view slides to the first room
  press Right 1
  press z
  sleep 0.5
  press Escape # the pause menu, on "Continue"
  sleep 1
  press Up # "Quit"
  sleep 0.3
  press Escape # leaves the menu on its choice
  sleep 2.5    # the end picture and the pause of 1.5 s after it
  running || fail "the program ended during the game"
}

# name_game KEY...: on the name entry, the suggested name erased, the keys typed and Return. Spare
# Backspaces: two that land in one slow frame count once, and more than the name has do no harm. A frame
# takes one typed character and then one Backspace, and Return ends the entry with what is typed so far:
# so a pause lets a slow frame finish the erasing before the first key, and the typing before Return.
# On a loaded machine the name entry may open only after the first Backspaces (they are then lost), so
# the erasing is done twice, a second apart.
name_game() {
  local erase=(BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace)
  tap "${erase[@]}"
  sleep 1
  tap "${erase[@]}"
  sleep 1
  tap "$@"
  sleep 1
  press Return
}

# wait_for_end [TENTHS]: waits until the program has ended (at most TENTHS tenths of a second, 100)
# and sets status to its exit status; fails when it is still running.
wait_for_end() {
  wait_until "${1:-100}" ended || fail "the program did not end"
  wait "$pid"
  status=$?
  pid=
}

# quit_from_title [COMMAND...]: Escape on the title screen, COMMAND run once the farewell screen shows,
# then a key on the farewell screen once it waits for one.
# Escape is pressed a second time when the first found no title screen yet: a title screen that comes
# back from a game on a loaded machine may first see the Escape already held, which quits nothing until
# it is released. A second press lands at the latest in the farewell screen's release wait, where it
# does no harm.
quit_from_title() {
  press Escape
  if ! wait_for_log "Play again, soon!!" 30; then
    press Escape
    wait_for_log "Play again, soon!!" || fail "Escape on the title screen did not reach the farewell screen"
  fi
  "$@"
  # Past the release wait (at most 120 polls 16 ms apart): the farewell screen now stays until a key is
  # pressed, which only time can show.
  sleep 2.5
  running || fail "the farewell screen did not wait for a key"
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
