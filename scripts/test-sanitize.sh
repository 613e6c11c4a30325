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
# -O1 with line tables only: the level the sanitizers are made for, readable
# stack traces, and a build that takes far less time than -O2 -g.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DTARVAND_SANITIZE=ON >/dev/null
# Not under the normal build's lock: this build takes long and would hold
# everyone else's builds; it only runs at lower priority instead.
nice -n 10 cmake --build "$dir" -j "${TARVAND_JOBS:-$(nproc)}"

logs="$root/$dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$logs/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan:log_exe_name=1"
# Leaks inside the uninstrumented system libraries only; see the file.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

status=0
(cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${TARVAND_TEST_JOBS:-2}" "$@") || status=$?

shopt -s nullglob
reports=("$logs"/*)
if [ ${#reports[@]} -gt 0 ]; then
  for r in "${reports[@]}"; do
    echo "==== $r"
    cat "$r"
  done
  echo "test-sanitize: ${#reports[@]} sanitizer report(s), see above" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
