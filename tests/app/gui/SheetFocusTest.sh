#!/usr/bin/env bash
# Runs the class under openbox, whose focus follows its own rules, and with no window manager,
# where the X server's focus is the program's to set.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" "openbox none" "$@"
