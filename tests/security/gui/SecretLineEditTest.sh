#!/usr/bin/env bash
# The selection (PRIMARY) needs a real X clipboard: the class runs on a private X server.
set -euo pipefail
exec "$(dirname "$0")/../../support/window-managers.sh" none "$@"
