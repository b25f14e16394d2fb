# Sourced by the wrappers: private home and XDG folders, so nothing of the user's own session
# (keyring files, settings) is read or written. The home is removed as the shell ends, so a
# wrapper runs its command rather than exec it (support/scratch-folders.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../../support/scratch-folders.sh"
scratch_folder private_home
export HOME="$private_home"
export XDG_DATA_HOME="$private_home/data" XDG_CONFIG_HOME="$private_home/config"
export XDG_CACHE_HOME="$private_home/cache" XDG_RUNTIME_DIR="$private_home/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
private_bus_config="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../support" && pwd)/private-bus.conf"
