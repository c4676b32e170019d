#!/bin/bash
# Installs everything the programs and their tests need on Debian 12 (run as root, or with sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
packages=(
    build-essential cmake ninja-build ccache mold pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libpq-dev qt6-serialport-dev qt6-multimedia-dev
    zlib1g-dev libcups2-dev libcurl4-openssl-dev libzint-dev libssl-dev libfprint-2-dev libgtest-dev
    fonts-crosextra-carlito fonts-dejavu-core
    postgresql cups cups-client cups-bsd python3-aiosmtpd openssl poppler-utils qpdf unzip python3-openpyxl xvfb xauth zbar-tools
    libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
