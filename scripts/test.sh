#!/bin/bash
# Installs what is needed, builds, and runs every test (SQLite and a private PostgreSQL server,
# a private cupsd and SMTP server on loopback; all started and stopped by the test run itself).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
cd "$here/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
