#!/usr/bin/env bash
# Runs the class under the window managers Linux users run, each with its own rules for which window
# takes the keyboard and where a window goes, and with none, where the X server's focus is the
# program's to set: on a 1280 × 800 screen the whole class, on small screens (a netbook's
# 1024 × 600, 800 × 600) where every sheet stands and what Tab reaches in it.
set -euo pipefail
support="$(dirname "$0")/../../support"
managers="fluxbox openbox xfwm4 icewm none"
"$support/window-managers.sh" "$managers" "$@"
for screen in 1024x600 800x600; do
  echo "--- on a $screen screen"
  TAMREL_SCREEN=$screen "$support/window-managers.sh" "$managers" "$@" everySheetIsOnTheScreen
done
