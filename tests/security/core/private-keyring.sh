#!/usr/bin/env bash
# Runs the command against a throw-away GNOME Keyring (login keyring unlocked with "test") on a
# private session bus; the daemon ends with the bus.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
dbus-run-session --config-file="$private_bus_config" -- bash -c '
  echo -n test | gnome-keyring-daemon --login >/dev/null
  eval "$(gnome-keyring-daemon --start --components=secrets)"
  exec "$@"' keyring "$@"
