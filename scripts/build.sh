#!/bin/bash
# Configures and builds into ./build (incremental; ccache when installed): everything, or the targets named
# (scripts/build.sh programs builds the five programs alone).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --parallel "$(nproc)" ${1:+--target "$@"}
