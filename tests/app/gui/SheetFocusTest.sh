#!/usr/bin/env bash
# Runs the class under the window managers Linux users run, each with its own rules for which window
# takes the keyboard, and with none, where the X server's focus is the program's to set.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" "fluxbox openbox xfwm4 icewm none" "$@"
