#!/usr/bin/env bash
# Late keyring answers must never reach freed memory nor act on unset values: the class runs
# under valgrind, whose error status fails the entry on any invalid read or write and any use of
# an uninitialised value (leaks are not counted; Qt's own probes are suppressed).
set -euo pipefail
suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../support" && pwd)/valgrind-qt.supp"
exec valgrind --quiet --error-exitcode=1 --errors-for-leak-kinds=none --leak-check=no \
    --suppressions="$suppressions" "$@"
