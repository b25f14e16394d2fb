#!/usr/bin/env bash
# window-managers.sh "openbox xfwm4 none" COMMAND…
# Runs COMMAND under each window manager named (or with none), each on a private X server of
# 1280 × 800 of its own, with private home and settings folders: the stacking, the focus and the
# frames are the window manager's (or the X server's), which the offscreen platform has none of.
# COMMAND finds the window manager's name in TAMREL_WINDOW_MANAGER.
set -euo pipefail
source "$(dirname "$0")/../security/core/private-session.sh"
managers=$1
shift
work="$private_home/x"
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb

server=""
manager=""
stop() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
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
  local number
  read -r number <"$work/display"
  export DISPLAY=":$number"
}

# A window manager announces itself on the root window once it manages the screen: xprop says the
# root's properties, then each change.
wait_for_manager() {
  local line
  while read -r line; do
    case "$line" in "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"*) return 0 ;; esac
  done < <(timeout 20 xprop -root -spy 2>/dev/null)
  echo "the window manager did not start" >&2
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
