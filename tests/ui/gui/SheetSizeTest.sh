#!/usr/bin/env bash
# Runs the class under window managers whose frames and panels leave a 1280 × 800 screen less
# room than a tall sheet asks for (fluxbox's toolbar and icewm's taskbar, openbox's and xfwm4's
# frames), and with none.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" "fluxbox openbox xfwm4 icewm none" "$@"
