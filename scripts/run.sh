#!/usr/bin/env bash
# Installs what is missing, builds, makes an empty database in the working
# folder when there is none, and starts Tarvand (under xvfb-run without a display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin="$PWD/${TARVAND_BUILD_DIR:-build}/bin"
home="$("$bin/tarvandctl" home)"
if [ ! -f "$home/Date/Cheek.mdb" ]; then
  "$bin/tarvandctl" init-db "$home/Date/Cheek.mdb"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$bin/Tarvand"
fi
exec "$bin/Tarvand"
