#!/usr/bin/env bash
# Runs the program once as a self-test would run in CI: a fresh data folder, a keyring service and
# XDG folders of its own, offscreen with no display of the user's, inside a private session bus
# that starts none of the machine's services (tests/support/private-bus.conf) with an unlocked
# throw-away keyring. Prints what the program wrote; fails on a "FAIL: " line, a failed "VAULT: "
# finding, a non-zero exit, a run that outlives SELFTEST_TIMEOUT seconds (default 120); with
# SELFTEST_LAST_LINE set, when the program's last line of the self-test's own ("WORD: text") is
# another; with SELFTEST_EXPECTED set (a list of the lines that begin "PASS: ", or SELFTEST_PREFIX
# and ": ", without that beginning), when a line of the list is missing, unexpected or out of
# place. Only the program's standard error is read: what the bus and the keyring say passes by.
# Usage: run_selftest.sh <program> <arguments…>
set -uo pipefail

program="$1"
shift
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder scratch
mkdir -p "$scratch/data" "$scratch/config" "$scratch/share" "$scratch/runtime" "$scratch/cache"
chmod 700 "$scratch/runtime"

export BRINDLEPAD_DATA_DIR="$scratch/data"
export BRINDLEPAD_KEYCHAIN_SERVICE="${BRINDLEPAD_KEYCHAIN_SERVICE-tamrel-selftest}"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch"
export QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY
bus_config="$(cd "$(dirname "$0")/../../support" && pwd)/private-bus.conf"
lines="$scratch/lines"

inner() {
    if command -v gnome-keyring-daemon >/dev/null; then
        # An unlocked login keyring of the run's own, so the keyring never asks.
        echo -n selftest | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
        eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
    fi
    # The vault test stays open after a refusal, as the program does: the limit ends it.
    timeout --kill-after=10 "$limit" "$program" "$@" 2>"$lines"
}
limit="${SELFTEST_TIMEOUT:-120}"
export -f inner
export program limit lines

if command -v dbus-run-session >/dev/null; then
    # The bus and the keyring are limited too, a little longer than the program.
    timeout --kill-after=10 "$((limit + 30))" dbus-run-session --config-file="$bus_config" -- \
        bash -c 'inner "$@"' inner "$@"
else
    inner "$@"
fi
status=$?
cat "$scratch/lines"

failures=0
fail() { echo "self-test: $*" >&2; failures=$((failures + 1)); }
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    fail "$(basename "$program") $* did not end within $limit s"
elif [ "$status" -ne 0 ]; then
    fail "the program ended with status $status"
fi
if grep -qE '^FAIL: |^VAULT: error|^VAULT: refusing|^VAULT: need 2 clients$|^VAULT: label = missing$|^VAULT: .*= false$' \
    "$scratch/lines"; then
    fail "a check failed"
fi
if [ -n "${SELFTEST_LAST_LINE-}" ] &&
    [ "$(grep -E '^[A-Z]+( [A-Z]+)*: ' "$scratch/lines" | tail -n 1)" != "$SELFTEST_LAST_LINE" ]; then
    fail "the last line is not \"$SELFTEST_LAST_LINE\""
fi
if [ -n "${SELFTEST_EXPECTED-}" ]; then
    python3 "$(dirname "$0")/compare_lines.py" "$SELFTEST_EXPECTED" "${SELFTEST_PREFIX:-PASS}" "$scratch/lines" ||
        fail "the lines differ from $SELFTEST_EXPECTED"
fi
exit $((failures > 0))
