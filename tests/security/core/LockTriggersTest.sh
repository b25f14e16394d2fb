#!/usr/bin/env bash
# Runs the class on a private session bus, where it plays logind and the screensaver itself.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
dbus-run-session --config-file="$private_bus_config" -- "$@"
