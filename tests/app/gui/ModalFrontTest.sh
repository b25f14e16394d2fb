#!/usr/bin/env bash
# Runs the class under the window managers Linux users run (openbox, xfwm4) and with none.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" "openbox xfwm4 none" "$@"
