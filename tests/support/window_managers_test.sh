#!/usr/bin/env bash
# The window-manager harness (window-managers.sh) ends whatever the programs it starts do: a
# manager or a server that ignores SIGTERM is killed, a server that dies or never says its display
# and a manager that never frames a window fail the run naming what they did, and the real
# managers, stopped at once after they frame the command's first window, never hold the run. The
# command runs once the manager frames windows, even one that sleeps on the events it took in
# after it announced itself.
# Usage: window_managers_test.sh <window-managers.sh>
set -uo pipefail

harness="$1"
source "$(dirname "$0")/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# Stand-ins for Xvfb and fluxbox, one process each, that leave their process id in pids/ and do
# what STANDIN says: "deaf" ignores SIGTERM, "mute" (Xvfb) never says its display, "dead" (Xvfb)
# ends before it says it, "idle" (fluxbox) announces itself and never manages a window, "gone"
# (fluxbox) ends once it has announced itself.
# The stand-in manager acts as openbox 3.6 starts: once it has announced itself it takes in the
# first event and whatever X has queued with it, then sleeps until the next event comes before it
# handles them; from then on it frames each window mapped.
mkdir -p "$scratch/bin" "$scratch/pids"
cat >"$scratch/bin/Xvfb" <<'STANDIN'
#!/usr/bin/env python3
import ctypes, os, select, signal, sys, time

name = os.path.basename(sys.argv[0])
mode = os.environ.get("STANDIN", "")
open(os.path.join(os.environ["STANDIN_PIDS"], name), "w").write(str(os.getpid()))
if mode == "deaf":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
if name == "Xvfb":
    if mode == "dead":
        sys.exit("Xvfb stand-in: no screen")
    if mode != "mute":
        os.write(3, b"99\n")
        os.close(3)
    time.sleep(120)
    sys.exit()

sys.path.insert(0, os.environ["STANDIN_SUPPORT"])
from xprobe import x, XEvent, XAnyEvent, SUBSTRUCTURE_REDIRECT, MAP_REQUEST, XA_WINDOW, atom, open_display

display = open_display()
root = x.XDefaultRootWindow(display)
x.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT)
# As a window manager announces itself: the root's _NET_SUPPORTING_WM_CHECK names a window.
check = (ctypes.c_ulong * 1)(x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0))
x.XChangeProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, 0, check, 1)
x.XSync(display, 0)
if mode == "gone":
    sys.exit()
if mode == "idle":
    time.sleep(120)
    sys.exit()

queue = []
def take_in():
    while x.XPending(display):
        event = XEvent()
        x.XNextEvent(display, ctypes.byref(event))
        queue.append(event)

def handle():
    while queue:
        event = queue.pop(0)
        if event.type == MAP_REQUEST:
            # XMapRequestEvent: the window follows the parent where XAnyEvent has its window.
            window = ctypes.c_ulong.from_buffer(event, ctypes.sizeof(XAnyEvent)).value
            frame = x.XCreateSimpleWindow(display, root, 40, 40, 400, 300, 0, 0, 0x808080)
            x.XReparentWindow(display, window, frame, 0, 20)
            x.XMapWindow(display, window)
            x.XMapWindow(display, frame)
    x.XFlush(display)

queue.append(XEvent())
x.XNextEvent(display, ctypes.byref(queue[0]))
take_in()
while True:
    select.select([x.XConnectionNumber(display)], [], [])
    take_in()
    while queue:
        handle()
        take_in()
STANDIN
chmod +x "$scratch/bin/Xvfb"
# The stand-in manager runs on a real server.
mkdir -p "$scratch/bin/fluxbox-only"
cp "$scratch/bin/Xvfb" "$scratch/bin/fluxbox-only/fluxbox"
export STANDIN_SUPPORT="$(cd "$(dirname "$harness")" && pwd)"
# A program that must see its window framed within 5 s, as the tests' first windows must; with no
# window manager there is no frame to see.
cat >"$scratch/bin/framed-window" <<FRAMED
#!/usr/bin/env bash
[ "\$TAMREL_WINDOW_MANAGER" = none ] || exec python3 "$STANDIN_SUPPORT/xprobe.py" framed 5
FRAMED
chmod +x "$scratch/bin/framed-window"

# run_harness LIMIT MANAGERS [PATH [COMMAND…]]: runs the harness with COMMAND (`true`); sets status
# and out (what it wrote). A run still going after LIMIT seconds fails the case.
run_harness() {
    local limit="$1" managers="$2" path="${3:-$PATH}"
    local command=("${@:4}")
    [ "${#command[@]}" -gt 0 ] || command=(true)
    out="$(PATH="$path" STANDIN_PIDS="$scratch/pids" timeout -k 5 "$limit" "$harness" "$managers" "${command[@]}" 2>&1 </dev/null)"
    status=$?
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$case: still going after $limit s: $out"
}
says() { grep -qF -- "$1" <<<"$out" || fail "$case: no \"$1\" in: $out"; }
# The stand-in named is gone once the harness has ended.
gone() {
    local pid
    pid="$(cat "$scratch/pids/$1" 2>/dev/null)" || { fail "$case: $1 never started"; return; }
    kill -0 "$pid" 2>/dev/null && fail "$case: $1 was left running"
    rm -f "$scratch/pids/$1"
}

case="a window manager that ignores SIGTERM"
STANDIN=deaf run_harness 30 fluxbox "$scratch/bin/fluxbox-only:$PATH"
[ "$status" -eq 0 ] || fail "$case: status $status: $out"
says "the window manager did not end within 5 s of SIGTERM: killed"
gone fluxbox

case="a window manager that sleeps on what it took in once it announced itself"
run_harness 30 fluxbox "$scratch/bin/fluxbox-only:$PATH" "$scratch/bin/framed-window"
[ "$status" -eq 0 ] || fail "$case: status $status: $out"
gone fluxbox

# A manager that never frames a window, and one that ends once it has announced itself: the harness
# fails naming what it waited for, and the command doesn't run.
while IFS='|' read -r mode case message; do
    STANDIN=$mode TAMREL_X_START_LIMIT=3 run_harness 30 fluxbox "$scratch/bin/fluxbox-only:$PATH" \
        "$scratch/bin/framed-window"
    [ "$status" -ne 0 ] || fail "$case: the harness passed"
    says "$message"
    grep -qF -- "--- under fluxbox" <<<"$out" && fail "$case: the command ran: $out"
    gone fluxbox
done <<'CASES'
idle|a window manager that announces itself and never frames a window|the window manager did not manage a window within 3 s of its start
gone|a window manager that ends once it has announced itself|the window manager ended before it framed a window
CASES

case="a server that ignores SIGTERM"
STANDIN=deaf run_harness 30 none "$scratch/bin:$PATH"
[ "$status" -eq 0 ] || fail "$case: status $status: $out"
says "Xvfb did not end within 5 s of SIGTERM: killed"
gone Xvfb

case="a server that ends before it says its display"
STANDIN=dead run_harness 30 none "$scratch/bin:$PATH"
[ "$status" -ne 0 ] || fail "$case: the harness passed"
says "Xvfb ended before it said its display"
says "Xvfb stand-in: no screen"
gone Xvfb

case="a server that never says its display"
STANDIN=mute TAMREL_X_START_LIMIT=2 run_harness 30 none "$scratch/bin:$PATH"
[ "$status" -ne 0 ] || fail "$case: the harness passed"
says "Xvfb did not say its display within 2 s"
gone Xvfb

# fluxbox stopped soon after it starts, still loading its style, hangs in its SIGTERM handler more
# often than not on a busy machine.
for round in 1 2 3; do
    case="the real window managers, a command that ends once its window is framed (round $round)"
    run_harness 90 "fluxbox openbox xfwm4 icewm none" "$PATH" "$scratch/bin/framed-window"
    [ "$status" -eq 0 ] || fail "$case: status $status: $out"
done

exit $((failures > 0))
