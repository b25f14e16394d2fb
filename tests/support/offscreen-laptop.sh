#!/usr/bin/env bash
# offscreen-laptop.sh COMMAND…: runs COMMAND on the offscreen platform given one 1280 × 800
# screen, with window frames.
set -euo pipefail
source "$(dirname "$0")/scratch-folders.sh"
scratch_folder config
printf '%s\n' '{"windowFrameMargins": true, "screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1280,
 "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}' >"$config/screen.json"
QT_QPA_PLATFORM="offscreen:configfile=$config/screen.json" "$@"
