#!/usr/bin/env bash
# Runs a test on a private D-Bus session bus of its own that starts no service of the machine's
# (tests/support/private-bus.conf), with no display of the user's: nothing installed here answers
# the test, and nothing it does reaches the desktop. A test that needs an X server starts its own
# (tests/support/window-managers.sh). TAMREL_PRIVATE_BUS tells the test it may own names on the bus.
set -euo pipefail
config="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/support" && pwd)/private-bus.conf"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY
exec dbus-run-session --config-file="$config" -- env TAMREL_PRIVATE_BUS=1 "$@"
