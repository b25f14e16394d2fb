#!/usr/bin/env bash
# Runs the class on a private session bus and throw-away home, where it starts a KeePassXC-like
# Secret Service of its own (tests/security/core/fake-secret-service.py).
set -euo pipefail
source "$(dirname "$0")/../core/private-session.sh"
export TAMREL_FAKE_SECRET_SERVICE="$(cd "$(dirname "$0")/../core" && pwd)/fake-secret-service.py"
dbus-run-session --config-file="$private_bus_config" -- "$@"
