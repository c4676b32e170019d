#!/bin/bash
# Builds the package, unpacks it into a scratch root, and checks what a shop's station gets from it: the
# programs and their run-time files in one folder, the launchers and the desktop entries with their
# icons, dependencies that cover every library and Qt plugin the programs use, and a back office that
# starts from the installed place, in a new station folder, as far as the connection dialog.
# Arguments: the build folder, the window probe's plugin folder, the list of packages. KEEP_SCRATCH=1 keeps
# the scratch folder (the package, the unpacked root, the probe's notes) to look at.
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin" # ldconfig
build="$1" probe_plugins="$2" package_list="$3"
scratch="$(mktemp -d /tmp/mq-install-XXXX)"
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    [ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb="$(ls "$scratch"/cpack/marqueta_*.deb)"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
folder="$root/usr/lib/marqueta"

# The programs and every file they read at run time, in the one program folder; a launcher for each.
for file in Marqueta_BackOffice Marqueta_Auto Marqueta_KDS Marqueta_Upgrade TillKick; do
    [ -x "$folder/$file" ] || fail "program $file is not in usr/lib/marqueta"
    [ -x "$root/usr/bin/$file" ] || fail "launcher $file is not in usr/bin"
done
for file in POS-Schema.txt inpout32.dll sound{1..12}.wav; do
    [ -f "$folder/$file" ] || fail "$file is not in usr/lib/marqueta"
done
for entry in marqueta-backoffice marqueta-kds marqueta-auto; do
    desktop="$root/usr/share/applications/$entry.desktop"
    exec_name="$(sed -n 's/^Exec=//p' "$desktop" 2>/dev/null || true)"
    [ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ] || fail "$entry.desktop does not start a launcher in usr/bin"
    icon="$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null || true)"
    [ -n "$icon" ] && compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
        fail "$entry.desktop names no icon that is in usr/share/icons/hicolor"
done

# Depends is the list's run packages, and they cover every library the programs link or open, the
# Qt plugins they load, and the certificate store mail and SMS check their servers against (a station
# installed without recommended packages has none otherwise).
expected="$(awk '!/^#/ && $1 == "run" { printf "%s%s", sep, $2; sep = ", " }' "$package_list")"
[ "$(dpkg-deb -f "$deb" Depends)" = "$expected" ] || fail "Depends is not the list's run packages: $(dpkg-deb -f "$deb" Depends)"
run_packages=" $(awk '!/^#/ && $1 == "run" { print $2 }' "$package_list" | tr '\n' ' ') "
known_libraries="$(ldconfig -p)"
used=() # "what path": each library the programs name and each Qt plugin they load
for library in $(grep -aoh 'lib[A-Za-z0-9_+-]*\.so\.[0-9][0-9.]*[0-9]\|lib[A-Za-z0-9_+-]*\.so\.[0-9]' \
                 "$folder"/Marqueta_* "$folder"/TillKick | sort -u); do
    path="$(awk -v l="$library" '$1 == l { print $NF; exit }' <<<"$known_libraries")"
    [ -n "$path" ] || { fail "library $library is not on this machine"; continue; }
    used+=("library:$library $(readlink -f "$path")")
done
plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
for plugin in platforms/libqxcb.so sqldrivers/libqsqlite.so sqldrivers/libqsqlpsql.so tls/libqopensslbackend.so; do
    used+=("plugin:$plugin $plugins/$plugin")
done
# The store is the folder mail and SMS give libcurl (SystemCaPath); its certificates are links that
# update-ca-certificates makes to the package's files.
certificate="$(find /etc/ssl/certs -maxdepth 1 -name '*.pem' -print -quit)"
[ -n "$certificate" ] || fail "there is no certificate in /etc/ssl/certs"
used+=("certificates:/etc/ssl/certs $(readlink -f "$certificate")")
# One question to dpkg for all of them (it reads its whole database each time); it knows some files by
# their path from before /usr was merged.
paths=()
for entry in "${used[@]}"; do
    paths+=("${entry#* }" "${entry#* /usr}")
done
owners="$(dpkg-query -S "${paths[@]}" 2>/dev/null || true)"
for entry in "${used[@]}"; do
    what="${entry%% *}" path="${entry#* }"
    package="$(awk -v a="$path" -v b="${path#/usr}" '$NF == a || $NF == b { sub(/[:,].*/, "", $1); print $1; exit }' <<<"$owners")"
    [[ "$run_packages" == *" $package "* ]] ||
        fail "${what/:/ } comes from ${package:-no package}, which the package does not depend on"
done

# A new station: an empty station folder and no stored connection. The back office must find the
# required component beside itself and stop at the connection dialog.
station="$scratch/station"
mkdir -p "$scratch/home" "$scratch/machine" "$scratch/runtime"
chmod 700 "$scratch/runtime"
probe="$scratch/probe.txt"
: >"$probe"
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" \
    XDG_RUNTIME_DIR="$scratch/runtime" \
    MARQUETA_MACHINE_DIR="$scratch/machine" MARQUETA_STATION_DIR="$station" \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$probe_plugins" QT_QPA_GENERIC_PLUGINS=marqueta_window_probe \
    MARQUETA_PROBE_FILE="$probe" \
    "$root/usr/bin/Marqueta_BackOffice" >"$scratch/program.log" 2>&1 &
program_pid=$!
dialog="SQL Server Connection Properties"
for _ in $(seq 1 600); do
    grep -q "^window .*$dialog" "$probe" && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q "^window .*$dialog" "$probe"; then
    [ "$(sed -n 's/^folder //p' "$probe")" = "$(readlink -f "$folder")" ] ||
        fail "the back office ran from $(sed -n 's/^folder //p' "$probe"), not from the installed folder"
    [ -f "$station/CnctDbx.txt" ] || fail "the station folder got no CnctDbx.txt"
    for file in inpout32.dll POS-Schema.txt; do
        [ ! -e "$station/$file" ] || fail "$file was copied into the station folder"
    done
else
    fail "the installed back office did not reach the connection dialog; it showed: $(sed -n 's/^window //p' "$probe" | paste -sd '|')"
    cat "$scratch/program.log"
fi

[ "$failures" = 0 ] && echo "the installed station starts from the package" || exit 1
