#!/usr/bin/env bash
# window-managers.sh "openbox xfwm4 none" COMMAND…
# Runs COMMAND under each window manager named (or with none), each on a private X server of
# 1280 × 800 of its own, with private home and settings folders: the stacking, the focus and the
# frames are the window manager's (or the X server's), which the offscreen platform has none of.
# COMMAND finds the window manager's name in TAMREL_WINDOW_MANAGER.
# No step waits without end: the server and the manager have TAMREL_X_START_LIMIT seconds (60) to
# start, and each is killed when it outlives SIGTERM by five seconds.
set -euo pipefail
source "$(dirname "$0")/../security/core/private-session.sh"
support="$(cd "$(dirname "$0")" && pwd)"
source "$support/stop-process.sh"
managers=$1
shift
work="$private_home/x"
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb

start_limit=${TAMREL_X_START_LIMIT:-60}
server=""
manager=""
stop() {
  [ -z "$manager" ] || stop_process "$manager" "the window manager" || true
  [ -z "$server" ] || stop_process "$server" Xvfb || true
  manager=""
  server=""
}
trap 'stop; remove_scratch_folders' EXIT

# Xvfb says its display once it listens.
start_server() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 "${TAMREL_SCREEN:-1280x800}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  local number="" status=0
  read -r -t "$start_limit" number <"$work/display" || status=$?
  if [ -z "$number" ]; then
    if [ "$status" -gt 128 ]; then
      echo "Xvfb did not say its display within $start_limit s" >&2
    else
      echo "Xvfb ended before it said its display" >&2
    fi
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# A window manager announces itself on the root window (xprop says the root's properties, then
# each change), but may do so before it manages windows: openbox announces itself, then loads its
# configuration and takes in what X has queued, and a window mapped meanwhile stays unmapped until
# another X event comes; icewm announces itself before it has set the work area. So the harness
# waits, within the start limit, until a probe window is framed and the work area set.
wait_for_manager() {
  local line announced="" left ended="" status=0 probe
  while read -r line; do
    case "$line" in "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"*) announced=1 && break ;; esac
  done < <(timeout "$start_limit" xprop -root -spy 2>/dev/null)
  if [ -z "$announced" ]; then
    echo "the window manager did not announce itself within $start_limit s" >&2
    cat "$work/wm.log" >&2
    return 1
  fi
  left=$((start_limit - (SECONDS - started)))
  python3 "$support/xprobe.py" managed "$((left > 1 ? left : 1))" 2>"$work/probe.log" &
  probe=$!
  wait -n -p ended "$probe" "$manager" || status=$?
  if [ "$ended" = "$manager" ]; then
    stop_process "$probe" "the window manager's probe" || true
    echo "the window manager ended before it framed a window" >&2
  elif [ "$status" -ne 0 ]; then
    echo "the window manager did not manage a window within $start_limit s of its start:" >&2
    cat "$work/probe.log" >&2
  else
    return 0
  fi
  cat "$work/wm.log" >&2
  return 1
}

status=0
for wm in $managers; do
  if [ "$wm" != none ] && ! command -v "$wm" >/dev/null; then
    echo "$wm is not installed (scripts/deps.sh installs it)" >&2
    exit 1
  fi
  start_server
  started=$SECONDS
  case "$wm" in
    openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & ;;
    fluxbox) fluxbox >"$work/wm.log" 2>&1 & ;;
    icewm) icewm >"$work/wm.log" 2>&1 & ;;
    none) : >"$work/wm.log" ;;
  esac
  if [ "$wm" != none ]; then
    manager=$!
    wait_for_manager
  fi
  echo "--- under $wm"
  TAMREL_WINDOW_MANAGER="$wm" "$@" || { status=1; echo "--- failed under $wm" >&2; cat "$work/wm.log" >&2; }
  stop
done
exit "$status"
