#!/usr/bin/env bash
# Runs the class on a private session bus with no Secret Service at all.
set -euo pipefail
source "$(dirname "$0")/private-session.sh"
dbus-run-session --config-file="$private_bus_config" -- "$@"
