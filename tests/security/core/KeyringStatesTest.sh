#!/usr/bin/env bash
# Runs the class on a private session bus and throw-away home: it starts GNOME Keyring itself, in
# the states users' desktops leave it in, and a KeePassXC-like Secret Service of its own.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
export TAMREL_FAKE_SECRET_SERVICE="$(cd "$(dirname "$0")" && pwd)/fake-secret-service.py"
dbus-run-session --config-file="$private_bus_config" -- "$@"
