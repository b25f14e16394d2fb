#!/usr/bin/env bash
# The first window on a 1280 × 800 screen with window frames (offscreen), then on screens smaller
# than the window's smallest size, under window managers whose frames and placement differ
# (fluxbox centres a window larger than the screen, openbox and xfwm4 put it at the top left, icewm
# frames it where it stands).
set -euo pipefail
support="$(dirname "$0")/../../support"
"$support/offscreen-laptop.sh" "$@"
for screen in 1024x768 1024x600; do
  echo "--- on a $screen screen"
  TAMREL_SCREEN=$screen "$support/window-managers.sh" "fluxbox openbox xfwm4 icewm none" "$@" theFirstWindowIsOnTheScreen
done
