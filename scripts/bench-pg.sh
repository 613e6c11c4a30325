#!/usr/bin/env bash
# Runs the registers benchmark against a throwaway PostgreSQL server:
# pg_virtualenv makes a cluster in a temporary folder, listening on the
# loopback address only (run as a non-root user when this runs as root), and
# drops it afterwards. Extra arguments go to the benchmark
# (e.g. --benchmark_filter=Month).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target bench_registers
bench="$(pwd)/${TARVAND_BUILD_DIR:-build}/bench/bin/bench_registers"
PGPORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export PGPORT
pg_virtualenv -t -o "listen_addresses=localhost" sh -c \
  'psql -q -c "CREATE DATABASE tarvand_bench" postgres &&
   TARVAND_BENCH_DB="postgresql://$PGUSER@localhost:$PGPORT/tarvand_bench" exec "$0" "$@"' "$bench" "$@"
