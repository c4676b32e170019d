#!/bin/bash
# Builds the package and has lintian judge it as Debian judges a package: the test fails on any error,
# warning or information tag that the package does not override (packaging/lintian-overrides says why
# for each one it does). Argument: the build folder.
set -euo pipefail
build="$1"
scratch="$(mktemp -d /tmp/mq-lintian-XXXX)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb="$(ls "$scratch"/marqueta_*.deb)"
status=0
lintian --display-info --fail-on error,warning,info "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$status" = 0 ] && echo "lintian finds nothing to say of $(basename "$deb")" || exit 1
