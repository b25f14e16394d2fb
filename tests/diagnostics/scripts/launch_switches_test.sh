#!/usr/bin/env bash
# The command-line diagnostics run for real, each in a fresh data folder with XDG folders of its
# own: the lines they print, the files they write, how the run ends. Usage: launch_switches_test.sh
# <program> <scenario>
set -uo pipefail

program="$1"
scenario="$2"
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder scratch
mkdir -p "$scratch/data" "$scratch/config" "$scratch/share" "$scratch/runtime" "$scratch/out"
chmod 700 "$scratch/runtime"
export BRINDLEPAD_DATA_DIR="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/share"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch" QT_QPA_PLATFORM=offscreen
settings="$scratch/config/VedoveRevuze/Tamrel Studio.conf"

source "$(dirname "$0")/../../support/stop-process.sh"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
# A run that outlives its limit gets SIGTERM, and ten seconds later SIGKILL: a hang fails naming
# itself, with what it had said, within the entry's own limit.
run() {
    timeout --kill-after=10 "${LIMIT:-60}" "$program" "$@" >"$scratch/stdout" 2>"$scratch/lines"
    status=$?
    cat "$scratch/lines"
    if [ "$status" -eq 137 ]; then
        fail "$* did not end within 10 s of the SIGTERM at ${LIMIT:-60} s"
    fi
}
has_line() { grep -qxF -- "$1" "$scratch/lines" || fail "no line \"$1\""; }
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

case "$scenario" in
click)
    run --demo --click-test
    has_line "START: selection = dashboard"
    grep -qE '^HIT Clients at \(70\.0, 674\.0\): ([A-Za-z]+( < [A-Za-z]+){0,5})$' "$scratch/lines" || fail "HIT Clients line"
    has_line "CLICK Clients: selection = clients, depth = 0"
    has_line "  table row 0 of 3, selected -1"
    has_line "CLICK first client row: selection = clients, depth = 1"
    has_line "CLICK Projects: selection = projects, depth = 0"
    has_line "CLICK Invoices: selection = invoices, depth = 0"
    has_line "CLICK first invoice row: selection = invoices, depth = 1"
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
quit)
    run --quit-test
    has_line "QUIT: sheets open = 1"
    has_line "QUIT: ⌘Q handled = true"
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
store-shot)
    STORESHOT_SCREEN=board STORESHOT_FILE="$scratch/out/board.png" STORESHOT_W=1024 run --demo --store-shot
    [ "$(png_size "$scratch/out/board.png")" = "1024x800" ] || fail "board.png is not 1024 × 800"
    grep -q '^tasksLayout' "$settings" 2>/dev/null && fail "tasksLayout left set"
    # The window stays open: the run is stopped after a while, with nothing printed.
    STORESHOT_SCREEN=board LIMIT=5 run --store-shot
    [ "$status" -eq 124 ] || fail "a store shot without STORESHOT_FILE ended the run"
    [ -s "$scratch/lines" ] && grep -q STORESHOT "$scratch/lines" && fail "a store shot without STORESHOT_FILE printed"
    ;;
snapshots)
    run --snapshots "$scratch/out"
    [ "$(ls "$scratch/out" | wc -l)" -eq 15 ] || fail "$(ls "$scratch/out" | wc -l) snapshots of an empty workspace"
    [ -f "$scratch/out/tasks-board.png" ] || fail "no tasks-board.png"
    grep -q '^tasksLayout' "$settings" 2>/dev/null && fail "tasksLayout left set"
    ;;
render-pdfs)
    run --demo --render-pdfs "$scratch/out" --quotes-backups-test
    [ "$(ls "$scratch/out"/*.pdf | wc -l)" -ge 3 ] || fail "PDFs missing"
    grep -q '^PASS' "$scratch/lines" && fail "a later switch ran after the PDFs"
    [ "$status" -eq 0 ] || fail "status $status"
    # A folder that isn't there is made for nobody: the run says so and ends with a failure.
    run --demo --render-pdfs "$scratch/none"
    has_line "FAIL: --render-pdfs: there is no folder $scratch/none, so no PDF was written"
    [ -e "$scratch/none" ] && fail "the missing folder was made"
    [ "$status" -eq 1 ] || fail "a missing folder ended with status $status"
    ;;
help | version)
    # Answered on standard output before anything starts: no window (the run ends by itself), no
    # workspace made, no settings written, even on a first launch.
    fresh="$scratch/data/never"
    BRINDLEPAD_DATA_DIR="$fresh" LIMIT=20 run --demo "--$scenario"
    [ "$status" -eq 0 ] || fail "status $status"
    if [ "$scenario" = help ]; then
        [ "$(head -n1 "$scratch/stdout")" = "Usage: tamrel-studio [switch...]" ] || fail "first line: $(head -n1 "$scratch/stdout")"
        for switch in --help --version --demo --client-tab --click-test --quit-test --store-shot --snapshots \
            --render-pdfs --vault-test --quotes-backups-test --studio-test; do
            grep -qE -- "^  $switch( |\$)" "$scratch/stdout" || fail "$switch is not listed"
        done
    else
        [ "$(cat "$scratch/stdout")" = "Tamrel Studio $(sed -n 's/^project(TamrelStudio VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../../CMakeLists.txt")" ] ||
            fail "version line: $(cat "$scratch/stdout")"
    fi
    [ -e "$fresh" ] && fail "the data folder was made"
    [ -n "$(find "$scratch/config" "$scratch/share" -mindepth 1)" ] && fail "settings or data were written"
    [ -s "$scratch/lines" ] && fail "something was written on standard error"
    exit $((failures > 0))
    ;;
refusal)
    BRINDLEPAD_DATA_DIR= run --quotes-backups-test
    has_line "FAIL: refusing to run without BRINDLEPAD_DATA_DIR"
    [ "$status" -eq 1 ] || fail "the refusal ended with status $status"
    ;;
no-core-dumps)
    # The window is up and nothing has been read from a keyring (none answers on the tests' bus): a
    # password typed now must already be out of reach of a core dump. A process that can't be
    # dumped has the files of its /proc entry owned by root, which shows only when it runs as
    # another user.
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        # A copy the other user can reach, wherever the build is.
        cp "$program" "$scratch/program"
        program="$scratch/program"
        chown -R 65534:65534 "$scratch"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    "${as_user[@]}" "$program" >"$scratch/stdout" 2>"$scratch/lines" &
    pid=$!
    for _ in $(seq 600); do
        [ -f "$scratch/data/db.json" ] && break
        sleep 0.1
    done
    [ -f "$scratch/data/db.json" ] || fail "the program didn't write its workspace within 60 s"
    sleep 1
    [ "$(stat -c %u "/proc/$pid/status")" = 0 ] || fail "the running program can be dumped"
    grep -qE '^Max core file size +0 +0 ' "/proc/$pid/limits" || fail "core files aren't limited to 0"
    if ! stop_process "$pid" "the program" 30; then
        fail "the program did not end on SIGTERM"
    elif [ "$stopped_status" -ne 0 ]; then
        fail "the program ended with status $stopped_status"
    fi
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
[ -s "$scratch/stdout" ] && fail "something was written on standard output"
exit $((failures > 0))
