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
source "$(dirname "$0")/stop-process.sh"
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
trap 'stop; rm -rf "$private_home"' EXIT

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

# A window manager announces itself on the root window once it manages the screen: xprop says the
# root's properties, then each change.
wait_for_manager() {
  local line
  while read -r line; do
    case "$line" in "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"*) return 0 ;; esac
  done < <(timeout "$start_limit" xprop -root -spy 2>/dev/null)
  echo "the window manager did not announce itself within $start_limit s" >&2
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
