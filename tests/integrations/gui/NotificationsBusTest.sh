#!/usr/bin/env bash
# Runs the class on a private session bus, where it starts a stand-in notification server.
exec "$(dirname "$0")/../../../scripts/with-session-bus.sh" "$@"
