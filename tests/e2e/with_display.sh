#!/usr/bin/env bash
# Runs a command with an X display of its own, named in GLIMMET_E2E_DISPLAY: for the unit tests that
# draw in a real window.
# Usage: with_display.sh COMMAND [ARG...]     Exit 77 (skipped) without Xvfb or xdotool.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
start_display
GLIMMET_E2E_DISPLAY=$DISPLAY "$@"
