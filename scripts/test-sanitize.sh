#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or $TARVAND_ASAN_BUILD_DIR) and runs the whole test suite there.
# Any sanitizer report fails: in a test's own process it ends that process with
# an error, and every report (also one from a tarvandctl child a test starts and
# whose failure the test may expect) is written to a log that fails the run.
#
#   TARVAND_JOBS       parallel compile jobs (default: all cores)
#   TARVAND_TEST_JOBS  parallel tests (default: 2)
#   any arguments      are handed to ctest (e.g. -R legacy)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
scripts/install-deps.sh
dir="${TARVAND_ASAN_BUILD_DIR:-build-asan}"
# Clang without optimisation and with line tables only: stack traces still
# name file and line, and the build takes about a third of the CPU time of
# g++ -O1 -g (the tests spend their time in Qt, which is not instrumented).
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -gline-tables-only -DNDEBUG" -DTARVAND_SANITIZE=ON >/dev/null
# Not under the normal build's lock: this build takes long and would hold
# everyone else's builds; it only runs at lower priority instead.
nice -n 10 cmake --build "$dir" -j "${TARVAND_JOBS:-$(nproc)}"

logs="$root/$dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$logs/report:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/report:log_exe_name=1"
# Both sanitizers write into one report file per process (the last log_path
# set wins for both anyway); leak reports land there too.
# Leaks inside the uninstrumented system libraries only; see the file.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

# The tests on both database engines get a throwaway PostgreSQL server of
# their own, as in scripts/test.sh: a cluster in a temporary folder on a free
# loopback port, dropped afterwards.
PGPORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export PGPORT TARVAND_REQUIRE_PG=1
status=0
(cd "$dir" && pg_virtualenv -t -o "listen_addresses=localhost" sh -c \
  'TARVAND_TEST_PG="postgresql://$PGUSER@localhost:$PGPORT/postgres" TARVAND_TEST_PG_CLUSTER="$PGVERSION regress" QT_QPA_PLATFORM=offscreen exec ctest --output-on-failure -j "$0" "$@"' \
  "${TARVAND_TEST_JOBS:-2}" "$@") || status=$?

shopt -s nullglob
# A report names its error (ERROR: ..., runtime error, SUMMARY: ...). A process
# a test kills on purpose (the init-db and crash tests) can die while the leak
# check at its exit has the threads stopped, which leaves only a notice such
# as "Unable to get registers from thread": shown, but not a finding.
reports=()
for r in "$logs"/*; do
  if grep -qE 'ERROR: |runtime error|SUMMARY: ' "$r"; then
    reports+=("$r")
  else
    echo "==== notice, not a report: $r"
    cat "$r"
  fi
done
if [ ${#reports[@]} -gt 0 ]; then
  for r in "${reports[@]}"; do
    echo "==== $r"
    cat "$r"
  done
  echo "test-sanitize: ${#reports[@]} sanitizer report(s), see above" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
