#!/usr/bin/env bash
# Runs the class on a private session bus and throw-away home, where it starts a Secret Service
# of its own (fake-secret-service.py beside this file) and unlocks it as another program does.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
export TAMREL_FAKE_SECRET_SERVICE="$(cd "$(dirname "$0")" && pwd)/fake-secret-service.py"
dbus-run-session --config-file="$private_bus_config" -- "$@"
