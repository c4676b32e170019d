#!/bin/bash
# Configures and builds into ./build (incremental; ccache when installed): everything, or the targets named
# (scripts/build.sh programs builds the five programs alone). MARQUETA_WERROR=1 (as CI sets it) makes every
# compiler warning an error, in a build folder made before as well.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if [ "${MARQUETA_WERROR:-}" = 1 ]; then
    options+=(-DMARQUETA_WARNINGS_AS_ERRORS=ON)
fi
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
    cmake -S . -B build "${options[@]}"
fi
cmake --build build --parallel "$(nproc)" ${1:+--target "$@"}
