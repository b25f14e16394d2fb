#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, only when missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-charts-dev libqt6opengl6-dev
  libsimdjson-dev rapidjson-dev libicu-dev libzip-dev libssl-dev libpoppler-qt6-dev
  libsecret-1-dev libpam0g-dev libpam-wrapper gnome-keyring dbus libsecret-tools
  libbenchmark-dev valgrind
  libical-dev python3-dbusmock python3-dbus python3-gi
  fonts-dejavu-core fonts-quicksand poppler-utils xdg-utils
  xvfb xauth dbus-daemon dbus-bin xclip x11-utils xdotool openbox xfwm4 fluxbox icewm libxcb1-dev
  desktop-file-utils appstream
  locales python3
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The decimal-comma money tests switch the C library to German too; a fresh Debian has only the C
# and POSIX locales, so de_DE.UTF-8 is generated once (listed in locale.gen, so it stays generated).
if ! grep -qiE '^de_DE\.utf-?8$' <<<"$(locale -a 2>/dev/null || true)"; then
  echo "Generating the de_DE.UTF-8 locale"
  if grep -qE '^#? *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
