#!/usr/bin/env bash
# Installs what is missing, builds and starts Tarvand (under xvfb-run without a
# display). Tarvand itself readies a new working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin="$PWD/${TARVAND_BUILD_DIR:-build}/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$bin/Tarvand"
fi
exec "$bin/Tarvand"
