#!/usr/bin/env bash
# Clipboard ownership needs a real clipboard: the class runs on a private X server.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" none "$@"
