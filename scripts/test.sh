#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The tests
# that run on both database engines get a throwaway PostgreSQL server of their
# own: pg_virtualenv makes a cluster in a temporary folder, runs it as a
# non-root user (postgres when this runs as root, as CI does), listening on the
# loopback address only, and drops it afterwards. TARVAND_REQUIRE_PG makes a
# test fail rather than skip when that server cannot be reached.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${TARVAND_BUILD_DIR:-build}"
# A free port, so that a server already running here is never touched.
PGPORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export PGPORT TARVAND_REQUIRE_PG=1
# -t: the temporary folder even as root; the server's password is in PGPASSWORD.
pg_virtualenv -t -o "listen_addresses=localhost" sh -c \
  'TARVAND_TEST_PG="postgresql://$PGUSER@localhost:$PGPORT/postgres" TARVAND_TEST_PG_CLUSTER="$PGVERSION regress" QT_QPA_PLATFORM=offscreen exec ctest --output-on-failure -j 2'
