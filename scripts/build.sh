#!/usr/bin/env bash
# Configures and builds into ./build (or $TARVAND_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${TARVAND_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVAND_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
flock /tmp/tarvand-build.lock cmake --build "$dir" -j "$(nproc)" "$@"
