#!/usr/bin/env bash
# The wrappers leave nothing in the temporary folder: each removes its private home and scratch
# folders whether its command passes or fails, and the home of one killed outright with its command
# (as ctest's time-out kills an entry) is removed by the next wrapper to start, while the home of
# one still running is kept. The wrappers run with a temporary folder of the test's own.
set -uo pipefail

tests="$(cd "$(dirname "$0")/.." && pwd)"
source "$tests/support/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
export TMPDIR="$scratch/tmp"
mkdir "$TMPDIR"
left() { find "$TMPDIR" -mindepth 1 -maxdepth 1 | sort; }

while read -r -a wrapper; do
    for want in 0 3; do
        case="${wrapper[*]#"$tests/"}, a command that ends with status $want"
        "${wrapper[@]}" bash -c 'exit "$1"' _ "$want" </dev/null >"$scratch/out" 2>&1
        status=$?
        if [ "$want" -eq 0 ]; then
            [ "$status" -eq 0 ] || fail "$case: status $status: $(cat "$scratch/out")"
        else
            [ "$status" -ne 0 ] || fail "$case: the wrapper passed"
        fi
        [ -z "$(left)" ] || fail "$case: left $(left)"
        rm -rf "${TMPDIR:?}"/*
    done
done <<WRAPPERS
$tests/security/core/KeyringStatesTest.sh
$tests/security/core/LockTriggersTest.sh
$tests/security/core/SecretKeyringAbsentTest.sh
$tests/security/core/UnlockWatchTest.sh
$tests/security/gui/LoginsKeyringStatesTest.sh
$tests/security/core/private-keyring.sh
$tests/security/core/LoginPasswordTest.sh
$tests/support/offscreen-laptop.sh
$tests/support/window-managers.sh none
WRAPPERS

# home_of FIFO: the home a wrapper's command wrote into FIFO, within a minute.
home_of() {
    local home=""
    read -r -t 60 home <"$1" || true
    echo "$home"
}
mkfifo "$scratch/running" "$scratch/release" "$scratch/killed"
case="a wrapper killed with its command, then another started"
# One still running, its command waiting to be released.
"$tests/security/core/LockTriggersTest.sh" bash -c 'echo "$HOME" >"$1"; read -r _ <"$2"' _ \
    "$scratch/running" "$scratch/release" </dev/null &
running=$!
running_home="$(home_of "$scratch/running")"
# One killed outright, in a process group of its own.
setsid "$tests/security/core/LockTriggersTest.sh" bash -c 'echo "$HOME" >"$1"; exec sleep 600' _ \
    "$scratch/killed" </dev/null &
killed=$!
killed_home="$(home_of "$scratch/killed")"
kill -KILL -- "-$killed"
wait "$killed" 2>/dev/null
if [ -z "$running_home" ] || [ -z "$killed_home" ]; then
    fail "$case: the wrappers' commands did not say their homes"
elif [ ! -d "$killed_home" ]; then
    fail "$case: the killed wrapper's home went with it, so the case shows nothing"
else
    "$tests/security/core/SecretKeyringAbsentTest.sh" true </dev/null || fail "$case: the next wrapper failed"
    [ -d "$killed_home" ] && fail "$case: the killed wrapper's home is left"
    [ -d "$running_home" ] || fail "$case: the running wrapper's home was removed"
fi
timeout 60 bash -c 'echo >"$1"' _ "$scratch/release" || fail "$case: the running wrapper's command was gone"
wait "$running" || fail "$case: the running wrapper failed"
[ -z "$(left)" ] || fail "$case: left $(left)"

exit $((failures > 0))
