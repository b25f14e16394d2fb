#!/usr/bin/env bash
# The tests' bus (scripts/with-session-bus.sh), on a machine whose service folders hold a
# notification daemon and whose session has a display and a bus of its own: the test sees neither
# that bus nor the display, and asking for the daemon starts nothing. Then every ctest entry of
# the build runs on that bus.
# Usage: private_bus_test.sh <with-session-bus.sh> <ctest> <build folder>
set -uo pipefail

wrapper="$1"
ctest="$2"
build="$3"
source "$(dirname "$0")/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
source "$(dirname "$0")/planted-desktop.sh"
plant_desktop "$scratch/machine"

outer="${DBUS_SESSION_BUS_ADDRESS-}"
inside="$(XDG_DATA_DIRS="$scratch/machine:${XDG_DATA_DIRS:-/usr/share}" DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 \
    "$wrapper" bash -c "source '$(dirname "$0")/planted-desktop.sh'
        echo \"display=\${DISPLAY-unset} wayland=\${WAYLAND_DISPLAY-unset} private=\${TAMREL_PRIVATE_BUS-}\"
        echo \"bus=\${DBUS_SESSION_BUS_ADDRESS-}\"
        ask_desktop >/dev/null 2>&1 && echo answered || echo 'no answer'" 2>"$scratch/stderr")"
status=$?
[ "$status" -eq 0 ] || fail "the wrapper ended with status $status: $(cat "$scratch/stderr")"
grep -qxF "display=unset wayland=unset private=1" <<<"$inside" || fail "the test saw: $inside"
bus="$(sed -n 's/^bus=//p' <<<"$inside")"
[ -n "$bus" ] || fail "no bus of its own"
[ "$bus" != "$outer" ] || fail "the test ran on the bus it was started from"
grep -qxF "no answer" <<<"$inside" || fail "the machine's notification daemon answered"
[ -e "$scratch/machine/started" ] && fail "the machine's notification daemon was started"
grep -q "X11" "$scratch/stderr" && fail "the daemon's complaint reached the test: $(cat "$scratch/stderr")"

# Every entry starts with the wrapper.
if ! "$ctest" --test-dir "$build" --show-only=json-v1 >"$scratch/tests.json"; then
    fail "ctest could not list the tests"
elif ! python3 - "$scratch/tests.json" "$(realpath "$wrapper")" <<'CHECK'; then
import json, os, sys
tests = json.load(open(sys.argv[1]))["tests"]
off = [t["name"] for t in tests if not t.get("command") or os.path.realpath(t["command"][0]) != sys.argv[2]]
for name in off:
    print("not on the tests' bus: " + name, file=sys.stderr)
sys.exit(1 if off or not tests else 0)
CHECK
    fail "entries off the tests' bus"
fi
exit $((failures > 0))
