#!/usr/bin/env bash
# Kills a writer with SIGKILL at random moments, N times (default 1000), then
# checks that the database passes its integrity check, that every operation
# the writer acknowledged is there and that every replaced file is whole.
#   scripts/crash-test.sh [N]
# CRASH_WORKER names the writer (default build/tests/bin/crash_worker);
# CRASH_KEEP=1 keeps the working folder for a look afterwards.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-1000}"
worker="${CRASH_WORKER:-$here/build/tests/bin/crash_worker}"
package="${CRASH_PACKAGE:-$here/../shared/fixtures/legacy/Saman.zip}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarvand-crash-XXXXXX")"
if [[ "${CRASH_KEEP:-0}" != 1 ]]; then trap 'rm -rf "$work"' EXIT; fi
export TARVAND_HOME="$work/home"
export TARVAND_INSTALL_INI="$work/home/Install.ini"
# The installer unpacks in a temporary folder: a kill leaves it, here.
export TMPDIR="$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$TMPDIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
"$worker" init "$work/home" "$package"
log="$work/acks.log"
: >"$log"

for ((i = 1; i <= kills; i++)); do
  # The writer numbers its operations from i * 1000000, so no two runs share one.
  "$worker" run "$work/home" "$((i * 1000000))" >>"$log" 2>>"$work/worker.err" &
  pid=$!
  # 20 ms to 1.2 s: some kills land while it is still starting, most while it writes.
  delay=$((20 + RANDOM % 1180))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  if ! kill -KILL "$pid" 2>/dev/null; then
    echo "crash-test: the writer stopped by itself in run $i:" >&2
    tail -n 5 "$work/worker.err" >&2
    exit 1
  fi
  wait "$pid" 2>/dev/null || true
done

echo "kills: $kills"
echo "temporary folders left by kills: $(find "$TMPDIR" -mindepth 1 -maxdepth 1 | wc -l)"
"$worker" check "$work/home" "$log"
