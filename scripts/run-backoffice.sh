#!/bin/bash
# Installs what is needed, builds, and starts the back office on the embedded database.
# The station's files (CnctDbx.txt and the like) live in the station folder, ~/.local/share/marqueta/station
# unless MARQUETA_STATION_DIR says otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" programs
station="${MARQUETA_STATION_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/marqueta/station}"
mkdir -p "$station"
cp -f "$here/build/bin/POS-Schema.txt" "$here/build/bin/inpout32.dll" "$station/"
cd "$station"
exec "$here/build/bin/Marqueta_BackOffice" "$@"
