#!/usr/bin/env bash
# End to end, sanitizer build only: the program run by hand, without the ASAN_OPTIONS and LSAN_OPTIONS
# that ./test sets, ends with status 0 and no leak report: headless on SDL's dummy drivers, and in a
# window on an X display of its own, where SDL loads and unloads the GL driver.
# Usage: sanitizer_run.sh RUN_DIR SANITIZE     Exit 77 (skipped) when SANITIZE is not ON.
set -u
[ "${2:-OFF}" = "ON" ] || { echo "skipped: not the sanitizer build"; exit 77; }
source "$(dirname "$0")/player.sh"
enter_fresh_run_folder "$1"
fail() { echo "FAIL ($1): $2"; grep -v '^ALSA lib' err.txt | head -n 40; exit 1; }
loaded_or_ended() { logged "Finished Loading" || ended; }

# run_by_hand CASE [ENV...]: runs the program until it ends: once it has loaded (at most five minutes),
# a SIGTERM (a window-close request) a second ends it should it wait for the player.
run_by_hand() {
  local case=$1
  shift
  rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat
  env -u ASAN_OPTIONS -u LSAN_OPTIONS "$@" ./glimmet >out.txt 2>err.txt &
  pid=$!
  wait_until 3000 loaded_or_ended || fail "$case" "loading did not finish"
  for _ in $(seq 1 300); do
    running || break
    kill -TERM "$pid" 2>/dev/null
    wait_until 10 ended
  done
  wait "$pid"
  status=$?
  pid=
}

run_by_hand "dummy drivers" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
[ "$status" -eq 0 ] || fail "dummy drivers" "exit status $status"
grep -q "LeakSanitizer" err.txt && fail "dummy drivers" "leak report"

if command -v Xvfb >/dev/null; then
  start_display
  run_by_hand "X display" -u SDL_VIDEODRIVER DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy
  [ "$status" -eq 0 ] || fail "X display" "exit status $status"
  grep -q "LeakSanitizer" err.txt && fail "X display" "leak report"
  echo "ok: the sanitizer program ends cleanly by hand, headless and in a window"
else
  echo "ok: the sanitizer program ends cleanly by hand, headless (no Xvfb for a window)"
fi
