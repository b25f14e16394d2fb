#!/usr/bin/env bash
# The launcher entry and the software-centre description pass the desktop's own validators, and
# they, the icon and the PAM service file agree on the names the desktop finds the program by.
# Usage: desktop_files_test.sh <data folder>
set -uo pipefail

data="$1"
id=org.tamrel.TamrelStudio
entry="$data/$id.desktop"
metainfo="$data/$id.metainfo.xml"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

# desktop-file-validate ends well on warnings and hints too: anything it says fails here.
said="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate ended badly"
[ -z "$said" ] || fail "desktop-file-validate: $said"

# Strict: infos fail too, and nothing is let through. The component has a reverse domain name,
# and the desktop file, the icon and the notifications are named after it.
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate"

value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = "tamrel-studio" ] || fail "Exec is \"$(value Exec)\", not the program"
[ "$(value Icon)" = "$id" ] || fail "Icon is \"$(value Icon)\""
[ -f "$data/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon named $id"
# Qt names the class of a window's WM_CLASS after the application.
[ "$(value StartupWMClass)" = "Tamrel Studio" ] || fail "StartupWMClass is \"$(value StartupWMClass)\""
grep -qF "<id>$id</id>" "$metainfo" || fail "the component is not named after the desktop file"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the component does not launch the desktop file"

# The password check uses the system's own authentication and account stacks, nothing else.
rules="$(grep -v '^#' "$data/pam/tamrel-studio" | grep .)"
[ "$rules" = $'@include common-auth\n@include common-account' ] || fail "PAM rules: $rules"

exit $((failures > 0))
