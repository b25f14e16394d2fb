#!/usr/bin/env bash
# The first window on a 1280 × 800 screen: the offscreen platform is given a screen of that size,
# with window frames.
set -euo pipefail
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
printf '%s\n' '{"windowFrameMargins": true, "screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1280,
 "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}' >"$config/screen.json"
QT_QPA_PLATFORM="offscreen:configfile=$config/screen.json" "$@"
