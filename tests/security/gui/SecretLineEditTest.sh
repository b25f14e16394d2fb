#!/usr/bin/env bash
# The selection (PRIMARY) needs a real X clipboard: the class runs on a private X server.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a "$@"
