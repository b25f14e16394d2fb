#!/usr/bin/env bash
# Clipboard ownership needs a real clipboard: the class runs on a private X server.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a "$@"
