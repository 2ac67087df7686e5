#!/usr/bin/env bash
# End to end: the program ended from outside in the middle of a game, twice: by a window manager's close
# request (WM_DELETE_WINDOW), and by SIGTERM. Each is a close request: the program writes Setup.ini and
# nuscores.dat (the game cut short is not recorded, the earlier records are kept), logs its last lines,
# shows the farewell screen, which a close request also ends, and exits with status 0 and no crash.dat.
# Usage: close_during_game.sh RUN_DIR ADD_SCORE DUMP_SCORES CLOSE_WINDOW
# Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
add_score=$(realpath "$2")
dump_scores=$(realpath "$3")
close_window=$(realpath "$4")
enter_fresh_run_folder "$1"
start_display

# The two ways to end the program from outside.
send_close_request() { "$close_window" "$wid"; }
send_sigterm() { kill -TERM "$pid"; }

# end_during_game HOW SEND: a game started on a fresh start, then ended by the function SEND.
end_during_game() {
  local how=$1 send=$2
  rm -f Files/Setup.ini Files/Debug.txt Files/291/nuscores.dat
  software_renderer
  "$add_score" Files/291 4200 0 1700000000 Early && "$add_score" Files/291 150 1 1700086400 Later ||
    fail "the score file could not be prepared"
  local before
  before=$(records)
  start_program
  wait_for_title
  start_game
  sleep 1.5 # the view slides to the first room
  press Right 0.5
  running || fail "the program ended during the game ($how)"
  rm -f Files/291/nuscores.dat # written again by the shutdown
  "$send" || fail "could not send the $how"
  wait_for_log "Play again, soon!!" || fail "the $how did not reach the farewell screen"
  wait_for_end 100 # the farewell screen's release wait, then the close request ends its press wait
  [ "$status" -eq 0 ] || fail "exit status $status after the $how"
  check_shutdown_files
  [ "$(records)" = "$before" ] || fail "the records changed after the $how: $(records)"
}

end_during_game "window close request" send_close_request
end_during_game "SIGTERM" send_sigterm
echo "ok: a window close request and a SIGTERM during a game end the program cleanly; settings and records saved"
