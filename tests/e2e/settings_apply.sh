#!/usr/bin/env bash
# End to end: the settings panel over the title screen, used with the mouse as a player would. Tab
# opens it, the master volume slider is dragged, the resolution is stepped to 1024 x 768 and Apply
# reopens the window at that size. Its X server's screen is 1024 x 768, so that the display offers
# exactly that mode (a larger screen offers no other usable one).
# Usage: settings_apply.sh RUN_DIR     Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
enter_fresh_run_folder "$1"
start_display 1024x768

start_program
geometry=$(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*$')
[ "$geometry" = "800x600" ] || fail "window is $geometry at the start, expected 800x600"
wait_for_title

# Positions are window pixels of the 800 x 600 window: the drawing area is 1280 x 960, so a place in
# it is multiplied by 0.625. The program reads the pointer's place once a frame and a click where the
# pointer was in the frame before, so every step waits well beyond a frame of a loaded machine.
at() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.5; }
click() {
  at "$1" "$2"
  xdotool mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.5
}
written() { stat -c %y Files/Setup.ini 2>/dev/null; }
written_since() { [ "$(written)" != "$1" ]; }
# Tab opens the panel and writes the setup file. A Tab while the title screen starts is dropped with
# the keys pressed before it: the file tells whether it was taken, and then it is pressed again.
xdotool windowfocus --sync "$wid"
for _ in 1 2 3 4 5; do
  before=$(written)
  xdotool keydown Tab
  sleep 0.3
  xdotool keyup Tab
  wait_until 20 written_since "$before" && break
done
[ "$(written)" != "$before" ] || fail "Tab did not open the panel"
sleep 1.5 # the panel slides down

# The master volume slider (drawing area x 1000 to 1100, y 96): pressed at 42, dragged to 21.
at 650 60
xdotool mousedown 1
sleep 0.5
at 637 60
xdotool mouseup 1
sleep 0.5
click 20 65  # the resolution row: one step, to the only mode, 1024 x 768
click 15 180 # Apply

# Apply opens a new window: wait for the second opening to end (each opening's block of lines starts and
# ends with a rule), then find the window again.
blocks() { log_count 'Applying Graphical Settings'; }
for _ in $(seq 1 300); do
  running || fail "the program ended after Apply"
  [ "$(log_count -=-=-=-=-=-=-=-=-=-=-=-=-=-)" -ge 4 ] && break
  sleep 0.2
done
[ "$(blocks)" -eq 2 ] || fail "no second display opening after Apply"
logged $'\tChanged Graphics Mode ingame.' || fail "no in-game change line in the log"
find_window || fail "no window after Apply"
geometry=$(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*$')
[ "$geometry" = "1024x768" ] || fail "window is $geometry after Apply, expected 1024x768"
setup=$(tr -d '\r' < Files/Setup.ini)
printf '%s\n' "$setup" | grep -qx 'Width=1024' || fail "Setup.ini: width not 1024"
printf '%s\n' "$setup" | grep -qx 'Height=768' || fail "Setup.ini: height not 768"
master=$(printf '%s\n' "$setup" | sed -n 's/^Master = //p')
[ -n "$master" ] && [ "$master" -lt 50 ] || fail "Setup.ini: master volume '$master', expected below 50 after the drag"

sleep 1 # the title screen goes on in the new window
running || fail "the program ended after the new window opened"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "ok: Tab, a slider drag, the resolution stepped and Apply: window $geometry, master $master, Setup.ini and log"
