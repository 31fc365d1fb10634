#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build, the program and the
# tests need and this machine lacks. Uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake make g++ pkg-config clang-format
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
    # printing and PDF (Qt Print Support: its headers come with qt6-base-dev)
    libqt6printsupport6
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    fonts-linuxlibertine fonts-dejavu-core
    xvfb xauth
    # the display's test reads back the PDF it saves and prints
    poppler-utils
    # the installation tests and the Debian package (cpack)
    desktop-file-utils appstream dpkg-dev file man-db
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installation des paquets manquants : ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
