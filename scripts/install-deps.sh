#!/bin/bash
# Installs everything the programs and their tests need on Debian 12 (run as root, or with sudo): every
# package of packaging/debian-packages.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
mapfile -t packages < <(awk '!/^#/ && NF >= 2 { print $2 }' "$here/packaging/debian-packages.txt")
# One question to dpkg for them all: it reads its whole database each time.
installed=" $({ dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null || true; } | sed -n 's/=install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
    [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
