#!/usr/bin/env bash
# The self-test wrapper's ways to fail, shown on stand-in programs: a run missing one check of the
# list, a run that never ends, a vault run whose label is missing. A stand-in printing the whole
# list passes, so each failure is the one the case is about; it still passes on a machine whose
# notification daemon would complain on the bus, and with lines of others after its last.
# Usage: run_selftest_test.sh <run_selftest.sh> <folder of expected lists>
set -uo pipefail

wrapper="$1"
expected="$2"
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A stand-in program that prints the lines of a file on standard error, then sleeps as long as
# its second argument says.
cat >"$scratch/standin" <<'STANDIN'
#!/usr/bin/env bash
cat "$1" >&2
sleep "${2:-0}"
STANDIN
chmod +x "$scratch/standin"

# Runs the wrapper on the stand-in; sets status and out (what the wrapper wrote).
wrap() {
    out="$("$wrapper" "$scratch/standin" "$@" 2>&1)"
    status=$?
}
says() { grep -qF -- "$1" <<<"$out" || fail "$case: no \"$1\" in: $out"; }

# A stand-in that asks the bus for a notification daemon, as the program's notifications do, then
# prints a file's lines and a library's warning after them.
cat >"$scratch/asking" <<ASKING
#!/usr/bin/env bash
source "$(cd "$(dirname "$0")/../../support" && pwd)/planted-desktop.sh"
ask_desktop >&2
cat "\$1" >&2
echo "qt.qpa.fonts: Populating font family aliases took 120 ms." >&2
ASKING
chmod +x "$scratch/asking"

sed 's/^/PASS: /' "$expected/studio.txt" >"$scratch/studio"
echo "STUDIO TEST: all passed" >>"$scratch/studio"
export SELFTEST_EXPECTED="$expected/studio.txt" SELFTEST_LAST_LINE="STUDIO TEST: all passed"

case="the whole list"
wrap "$scratch/studio"
[ "$status" -eq 0 ] || fail "$case: status $status: $out"

case="a machine with a notification daemon"
source "$(dirname "$0")/../../support/planted-desktop.sh"
plant_desktop "$scratch/machine"
out="$(XDG_DATA_DIRS="$scratch/machine:${XDG_DATA_DIRS:-/usr/share}" DISPLAY=:0 "$wrapper" "$scratch/asking" \
    "$scratch/studio" 2>&1)"
status=$?
[ "$status" -eq 0 ] || fail "$case: status $status: $out"
[ -e "$scratch/machine/started" ] && fail "$case: the machine's notification daemon was started"

case="one check missing"
grep -vxF "PASS: timer: reads times" "$scratch/studio" >"$scratch/one-gone"
wrap "$scratch/one-gone"
[ "$status" -eq 1 ] || fail "$case: status $status"
says 'missing line 189: "timer: reads times"'

case="a run that never ends"
started=$SECONDS
SELFTEST_TIMEOUT=2 wrap "$scratch/studio" 600
[ "$status" -eq 1 ] || fail "$case: status $status"
[ $((SECONDS - started)) -lt 60 ] || fail "$case: took $((SECONDS - started)) s"
says "standin $scratch/studio 600 did not end within 2 s"

sed 's/^/VAULT: /' "$expected/vault.txt" >"$scratch/vault"
export SELFTEST_EXPECTED="$expected/vault.txt" SELFTEST_PREFIX=VAULT
export SELFTEST_LAST_LINE="VAULT: B item gone after clearing = true"

case="the whole vault run"
wrap "$scratch/vault"
[ "$status" -eq 0 ] || fail "$case: status $status: $out"

case="a label missing"
sed 's/^VAULT: label = Tamrel Studio – Petalwick Flowers$/VAULT: label = missing/' "$scratch/vault" >"$scratch/labelless"
wrap "$scratch/labelless"
[ "$status" -eq 1 ] || fail "$case: status $status"
says "self-test: a check failed"
says 'unexpected line 6: "label = missing"'

case="a refusal that keeps the program open"
echo "VAULT: refusing without test service" >"$scratch/refusal"
SELFTEST_TIMEOUT=2 wrap "$scratch/refusal" 600
[ "$status" -eq 1 ] || fail "$case: status $status"
says "did not end within 2 s"
says 'missing line 1: "legacy field cleared = true"'

exit $((failures > 0))
