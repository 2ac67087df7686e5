# What the end-to-end scripts that drive the program's window share. Sourced after the script has
# changed into its run folder, exported DISPLAY and defined fail().

# Starts ./glimmet and waits for its 800 x 600 window; sets pid and wid.
start_in_window() {
  ./glimmet >out.txt 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^#291 : Flonder' 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "no window titled '#291 : Flonder's Glimmet' appeared"
  local geometry
  geometry=$(xdotool getwindowgeometry "$wid" | grep -o '[0-9]*x[0-9]*$')
  [ "$geometry" = "800x600" ] || fail "window is $geometry, expected 800x600"
}

# A key held as a player presses it (0.3 s, or as long as the second argument says): screens test keys
# held once a frame, and a plain tap can fall between two frames.
press() {
  xdotool windowfocus --sync "$wid" keydown "$1" 2>/dev/null
  sleep "${2:-0.3}"
  xdotool keyup "$1" 2>/dev/null
}

# Whether Debug.txt holds this exact line.
logged() { tr -d '\r' < Files/Debug.txt 2>/dev/null | grep -qx "$1"; }
