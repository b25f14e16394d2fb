#!/usr/bin/env bash
# The class runs on a throw-away GNOME Keyring.
exec "$(dirname "$0")/../../security/core/private-keyring.sh" "$@"
