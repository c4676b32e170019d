#!/bin/bash
# Installs the station package with apt on a clean Debian 12 root, as a shop's new machine gets it, and
# starts the installed back office there as far as the connection dialog. Slow (it fetches a whole minimal
# system and every package the station needs), so it is run by hand, not with the tests; needs root and the
# Debian mirror. Argument: the build folder (with the package built: cd build && cpack -G DEB; and the
# tests' window probe: scripts/build.sh marqueta_window_probe). KEEP_ROOT=1 keeps the root to look at.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
deb="$(ls "$build"/marqueta_*_amd64.deb | head -n 1)"
probe_plugin="$build/tests/install/plugins/generic/libmarqueta_window_probe.so"
[ -f "$probe_plugin" ] || { echo "no window probe in $build: build marqueta_window_probe first"; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y debootstrap
root="$(mktemp -d /var/tmp/marqueta-clean-root-XXXX)"
chmod 755 "$root" # the root folder of the new system, which its users must be able to enter
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    [ -n "${KEEP_ROOT:-}" ] || rm -rf "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/marqueta.deb"
mkdir -p "$root/tmp/probe/generic"
cp "$probe_plugin" "$root/tmp/probe/generic/"

chroot "$root" apt-get update -q
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/marqueta.deb
echo "installed: $(chroot "$root" dpkg-query -W -f '${Package} ${Version} ${Status}' marqueta)"

# A new station of a new user: no station folder, no stored connection.
chroot "$root" useradd --create-home shop
chroot "$root" su shop -c 'mkdir -p -m 700 /tmp/runtime-shop && : >/tmp/probe.txt &&
    XDG_RUNTIME_DIR=/tmp/runtime-shop QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=/tmp/probe \
    QT_QPA_GENERIC_PLUGINS=marqueta_window_probe MARQUETA_PROBE_FILE=/tmp/probe.txt \
    timeout 30 Marqueta_BackOffice >/tmp/program.log 2>&1 || true'
dialog="SQL Server Connection Properties"
if grep -q "^window .*$dialog" "$root/tmp/probe.txt" &&
    [ "$(sed -n 's/^folder //p' "$root/tmp/probe.txt")" = /usr/lib/marqueta ]; then
    echo "the back office installed on a clean root started from /usr/lib/marqueta as far as the connection dialog"
else
    echo "the installed back office did not reach the connection dialog from /usr/lib/marqueta:"
    cat "$root/tmp/probe.txt" "$root/tmp/program.log"
    exit 1
fi
