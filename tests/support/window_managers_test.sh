#!/usr/bin/env bash
# The window-manager harness (window-managers.sh) ends whatever the programs it starts do: a
# manager or a server that ignores SIGTERM is killed, a server that dies or never says its display
# fails the run naming what it did, and the real managers, stopped at once after they announce
# themselves, never hold the run.
# Usage: window_managers_test.sh <window-managers.sh>
set -uo pipefail

harness="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# Stand-ins for Xvfb and fluxbox, one process each, that leave their process id in pids/ and do
# what STANDIN says: "deaf" ignores SIGTERM, "mute" (Xvfb) never says its display, "dead" (Xvfb)
# ends before it says it.
mkdir -p "$scratch/bin" "$scratch/pids"
cat >"$scratch/bin/Xvfb" <<'STANDIN'
#!/usr/bin/env python3
import ctypes, os, signal, sys, time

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
else:
    # As a window manager announces itself: the root's _NET_SUPPORTING_WM_CHECK names a window.
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint] + [ctypes.c_ulong] * 2
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    root = x.XDefaultRootWindow(display)
    check = (ctypes.c_ulong * 1)(x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0))
    window_type = 33  # XA_WINDOW
    x.XChangeProperty(display, root, x.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 0), window_type, 32, 0,
                      check, 1)
    x.XFlush(display)
time.sleep(120)
STANDIN
chmod +x "$scratch/bin/Xvfb"
# The stand-in manager runs on a real server.
mkdir -p "$scratch/bin/fluxbox-only"
cp "$scratch/bin/Xvfb" "$scratch/bin/fluxbox-only/fluxbox"

# run_harness LIMIT MANAGERS [PATH]: runs the harness with `true` as its command; sets status and
# out (what it wrote). A run still going after LIMIT seconds fails the case.
run_harness() {
    local limit="$1" managers="$2" path="${3:-$PATH}"
    out="$(PATH="$path" STANDIN_PIDS="$scratch/pids" timeout -k 5 "$limit" "$harness" "$managers" true 2>&1)"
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

# fluxbox stopped right after it announces itself, still loading its style, hangs in its SIGTERM
# handler more often than not on a busy machine.
for round in 1 2 3; do
    case="the real window managers, a command that ends at once (round $round)"
    run_harness 90 "fluxbox openbox xfwm4 none"
    [ "$status" -eq 0 ] || fail "$case: status $status: $out"
done

exit $((failures > 0))
