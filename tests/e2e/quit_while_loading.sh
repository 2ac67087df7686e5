#!/usr/bin/env bash
# End to end: crash.dat tells a crash from a quit. A SIGTERM (which SDL turns into a window-close
# request) while the display opens and loads ends the program cleanly without the marker, so the next
# start keeps OpenGL; a SIGKILL at that time leaves the marker, and the next start uses DirectX 9.
# Usage: quit_while_loading.sh RUN_DIR     Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
enter_fresh_run_folder "$1"
start_display

# Starts the program and waits until its window is up, which is while it loads.
start_loading() {
  start_program
  [ -f Files/291/crash.dat ] || fail "no crash.dat while loading"
}
# Ends the loading program with SIGTERM: it must quit cleanly, during loading, without the marker.
quit_while_loading() {
  kill -TERM "$pid"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status after SIGTERM, expected 0"
  logged "Finished Loading" && fail "$1: the program had finished loading before the SIGTERM"
  [ ! -f Files/291/crash.dat ] || fail "$1: crash.dat left behind after SIGTERM"
}

start_loading
logged $'\tUsing OpenGL Driver' || fail "first start: not OpenGL"
quit_while_loading "first start"

start_loading
logged $'\tUsing OpenGL Driver' || fail "after a quit while loading: OpenGL was switched off"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
[ -f Files/291/crash.dat ] || fail "after SIGKILL: no crash.dat"

start_loading
logged $'\tUsing DirectX 9 Driver' || fail "after a crash while loading: not switched to DirectX 9"
quit_while_loading "third start"
echo "ok: a quit while loading keeps OpenGL, a kill while loading switches to DirectX 9"
