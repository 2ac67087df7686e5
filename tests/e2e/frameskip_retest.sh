#!/usr/bin/env bash
# End to end: frameskip that the engine test chose can come back off. A first start on SDL's software
# renderer (the setup file's "GFX Engine = DX7"), which cannot keep 54 frames a second under Xvfb, has
# the engine test switch frameskip on: Setup.ini then holds ESSByTest=1 beside ESS=1. The next start,
# on OpenGL, measures again at 60 frames a second rather than 30, and then either switches frameskip off
# (the log says so and Setup.ini has no ESS line) or keeps it and says so again: which one depends on
# this machine's speed, so both are accepted, each only with its own traces.
# Usage: frameskip_retest.sh RUN_DIR   Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
enter_fresh_run_folder "$1"
start_display

setup_has() { tr -d '\r' < Files/Setup.ini | grep -q "$1"; }

printf 'GFX Engine = DX7\r\n' > Files/Setup.ini
start_program
wait_for_title
logged "Settings Overwritten, Set to Default Lower Limits at 30fps." ||
  fail "the software renderer kept the pace: no slow start to test with"
quit_from_title
setup_has '^ESS=1 ' || fail "frameskip the engine test chose is not in Setup.ini"
setup_has '^ESSByTest=1 ' || fail "Setup.ini does not say that the engine test chose frameskip"

sed -i 's/^GFX Engine = DX7/GFX Engine = OpenGL/' Files/Setup.ini
rm -f Files/Debug.txt
start_program
wait_for_title
logged "Aiming for 60,2" || fail "the next start did not measure again at 60 frames a second"
quit_from_title
if logged $'\tFrameskip Off, the test kept the pace at 60fps.'; then
  setup_has '^ESS' && fail "frameskip was switched off but Setup.ini still has it"
  echo "ok: frameskip chosen by the engine test, switched off again by a start that kept the pace"
else
  logged "Settings Overwritten, Set to Default Lower Limits at 30fps." ||
    fail "frameskip neither switched off nor chosen again"
  setup_has '^ESSByTest=1 ' || fail "frameskip chosen again but not marked as the engine test's"
  echo "ok: frameskip chosen by the engine test; the next start measured at 60 and still needed it"
fi
