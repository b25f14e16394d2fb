#!/usr/bin/env bash
# Runs the command against a throw-away GNOME Keyring (login keyring unlocked with "test") on a
# private session bus; the daemon ends with the bus.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
# Each start of the daemon has a minute, so a keyring that never comes up fails naming itself.
dbus-run-session --config-file="$private_bus_config" -- bash -c '
  echo -n test | timeout 60 gnome-keyring-daemon --login >/dev/null ||
    { echo "gnome-keyring-daemon --login failed or took over 60 s" >&2; exit 1; }
  started="$(timeout 60 gnome-keyring-daemon --start --components=secrets)" ||
    { echo "gnome-keyring-daemon --start failed or took over 60 s" >&2; exit 1; }
  eval "$started"
  exec "$@"' keyring "$@"
