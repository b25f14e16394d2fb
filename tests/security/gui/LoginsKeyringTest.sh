#!/usr/bin/env bash
# The class runs on a throw-away GNOME Keyring.
exec "$(dirname "$0")/../core/private-keyring.sh" "$@"
