#!/usr/bin/env bash
# On the 1280 × 800 screen with window frames the first window's test has.
exec "$(dirname "$0")/../../support/offscreen-laptop.sh" "$@"
