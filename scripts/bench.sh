#!/bin/bash
# Builds and runs the benchmarks on SQLite and on a private PostgreSQL server started for the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh"
services=$(mktemp -d /tmp/mq-bench-XXXX)
"$here/tests/services/postgresql.sh" start "$services" >/dev/null
trap '"$here/tests/services/postgresql.sh" stop "$services" >/dev/null; rm -rf "$services"' EXIT
export MARQUETA_BENCH_PG_SOCKET="$services/pg" MARQUETA_BENCH_PG_PORT=5439 QT_QPA_PLATFORM=offscreen
for program in "$here"/build/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue # not the build's own folders (bench_*_autogen)
    if [ $# -gt 0 ] && [[ " $* " != *" $(basename "$program") "* ]]; then continue; fi
    echo "== $(basename "$program")"
    "$program"
done
