#!/usr/bin/env bash
# `cmake --install` into a throw-away DESTDIR, for a package's prefix, a system-wide one and one
# user's: exactly the program, its self-test's module and its desktop files arrive, where the
# desktop and PAM look for them, unchanged. Usage: install_tree_test.sh <cmake> <build folder> <data folder>
set -uo pipefail

cmake="$1"
build="$2"
data="$3"
id=org.tamrel.TamrelStudio
source "$(dirname "$0")/../support/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# install_into <prefix> <where the PAM file goes, relative to DESTDIR>
install_into() {
    local prefix="$1" pam="$2"
    local dest="$scratch/dest-${prefix//\//_}"
    local root="$dest$prefix"
    if ! DESTDIR="$dest" "$cmake" --install "$build" --prefix "$prefix" >"$scratch/log" 2>&1; then
        fail "install into $prefix: $(cat "$scratch/log")"
        return
    fi
    local expected actual
    expected="$(printf '%s\n' "${prefix#/}/bin/tamrel-studio" "${prefix#/}/lib/tamrel-studio/libtamrel-pdftext.so" \
        "${prefix#/}/share/applications/$id.desktop" \
        "${prefix#/}/share/icons/hicolor/scalable/apps/$id.svg" \
        "${prefix#/}/share/metainfo/$id.metainfo.xml" "$pam" | sort)"
    actual="$(cd "$dest" && find . ! -type d | sed 's|^\./||' | sort)"
    [ "$actual" = "$expected" ] || fail "$prefix: installed"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
    [ -x "$root/bin/tamrel-studio" ] || fail "$prefix: the program is not executable"
    # The program finds the modules it loads later beside itself, wherever the prefix is.
    readelf -d "$root/bin/tamrel-studio" | grep -qF '[$ORIGIN/../lib/tamrel-studio]' ||
        fail "$prefix: the program's run path doesn't lead to its modules"
    cmp -s "$data/$id.desktop" "$root/share/applications/$id.desktop" ||
        fail "$prefix: the desktop entry differs"
    cmp -s "$data/$id.metainfo.xml" "$root/share/metainfo/$id.metainfo.xml" ||
        fail "$prefix: the metainfo differs"
    cmp -s "$data/icons/hicolor/scalable/apps/$id.svg" \
        "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "$prefix: the icon differs"
    cmp -s "$data/pam/tamrel-studio" "$dest/$pam" || fail "$prefix: the PAM file differs"
    [ "$(stat -c %a "$dest/$pam" 2>/dev/null)" = "644" ] || fail "$prefix: the PAM file is not mode 644"
}

install_into /usr etc/pam.d/tamrel-studio
install_into /usr/local etc/pam.d/tamrel-studio
# PAM never reads a user's folder: the file stays under the prefix for an administrator to copy.
install_into /home/someone/.local home/someone/.local/etc/pam.d/tamrel-studio

exit $((failures > 0))
