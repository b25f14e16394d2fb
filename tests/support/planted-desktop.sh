# Sourced by the bus tests: plant_desktop <folder> makes <folder> a service folder such as a
# machine with a notification daemon has (XDG_DATA_DIRS=<folder>). Started on demand, the daemon
# says what dunst says without a display and leaves <folder>/started behind.
# ask_desktop asks the bus for the daemon, as the program's notifications do.
plant_desktop() {
    local folder="$1"
    mkdir -p "$folder/dbus-1/services"
    cat >"$folder/daemon" <<DAEMON
#!/usr/bin/env bash
touch "$folder/started"
echo "CRITICAL: Cannot open X11 display." >&2
exit 1
DAEMON
    chmod +x "$folder/daemon"
    printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=%s\n' "$folder/daemon" \
        >"$folder/dbus-1/services/org.freedesktop.Notifications.service"
}
ask_desktop() {
    dbus-send --session --print-reply --reply-timeout=5000 --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation
}
