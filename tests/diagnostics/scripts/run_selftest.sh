#!/usr/bin/env bash
# Runs the program once as a self-test would run in CI: a fresh data folder, a keyring service and
# XDG folders of its own, offscreen, inside a private session bus with an unlocked throw-away
# keyring. Prints what the program wrote; fails on a "FAIL: " line, a failed "VAULT: " finding or a
# non-zero exit, and with SELFTEST_LAST_LINE set, when the program's last line is another.
# Usage: run_selftest.sh <program> <arguments…>
set -uo pipefail

program="$1"
shift
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/config" "$scratch/share" "$scratch/runtime" "$scratch/cache"
chmod 700 "$scratch/runtime"

export BRINDLEPAD_DATA_DIR="$scratch/data"
export BRINDLEPAD_KEYCHAIN_SERVICE="${BRINDLEPAD_KEYCHAIN_SERVICE-tamrel-selftest}"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch"
export QT_QPA_PLATFORM=offscreen

inner() {
    if command -v gnome-keyring-daemon >/dev/null; then
        # An unlocked login keyring of the run's own, so the keyring never asks.
        echo -n selftest | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
        eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
    fi
    "$program" "$@"
}
export -f inner
export program

if command -v dbus-run-session >/dev/null; then
    dbus-run-session -- bash -c 'inner "$@"' inner "$@" 2>"$scratch/lines"
else
    inner "$@" 2>"$scratch/lines"
fi
status=$?
cat "$scratch/lines"

if [ "$status" -ne 0 ]; then
    echo "self-test: the program ended with status $status" >&2
    exit 1
fi
if grep -qE '^FAIL: |^VAULT: error|^VAULT: .*= false$' "$scratch/lines"; then
    echo "self-test: a check failed" >&2
    exit 1
fi
if [ -n "${SELFTEST_LAST_LINE-}" ] && [ "$(tail -n 1 "$scratch/lines")" != "$SELFTEST_LAST_LINE" ]; then
    echo "self-test: the last line is not \"$SELFTEST_LAST_LINE\"" >&2
    exit 1
fi
exit 0
