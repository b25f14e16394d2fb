#!/usr/bin/env bash
# Runs a test on a private D-Bus session bus of its own, so nothing reaches the user's desktop.
# TAMREL_PRIVATE_BUS tells the test it may start services there.
set -euo pipefail
exec dbus-run-session -- env TAMREL_PRIVATE_BUS=1 "$@"
