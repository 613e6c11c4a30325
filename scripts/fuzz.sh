#!/usr/bin/env bash
# Runs one fuzz target of fuzz/ for a while, or lists them.
#
#   scripts/fuzz.sh list
#   scripts/fuzz.sh TARGET SECONDS
#
# Configures and builds build-fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) when needed, then runs TARGET for SECONDS on a
# scratch copy of fuzz/corpus/TARGET/ (the targets reading Access files and
# packages also start from the legacy fixtures beside the repository), so the
# repository's corpus never grows. Inputs that crash, hang, leak or meet
# undefined behaviour are kept in build-fuzz/findings/TARGET/; the script then
# exits non-zero.
#
# Environment: FUZZ_JOBS (build jobs, default 1), FUZZ_RSS_MB (default 2048),
# TARVAND_FIXTURES (default ../shared/fixtures/legacy beside the repository).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="$root/build-fuzz"

targets() {
  sed -n 's/^tarvand_fuzz(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt
}

usage() {
  echo "usage: scripts/fuzz.sh list | TARGET SECONDS" >&2
  exit 2
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  targets
  exit 0
fi
[ $# -eq 2 ] || usage
target="$1"
seconds="$2"
targets | grep -qx "$target" || { echo "no fuzz target $target (scripts/fuzz.sh list)" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

# Two runs started together must not build in the same folder at once.
mkdir -p "$dir"
(
  flock 9
  if [ ! -f "$dir/build.ninja" ]; then
    CC="${CC:-clang-14}" CXX="${CXX:-clang++-14}" \
      cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVAND_FUZZ=ON >/dev/null
  fi
  nice -n 10 cmake --build "$dir" -j "${FUZZ_JOBS:-1}" --target "${target}_fuzz"
) 9>"$dir/.build.lock"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvand-fuzz-$target.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus"
if [ -d "fuzz/corpus/$target" ]; then
  cp -r "fuzz/corpus/$target/." "$scratch/corpus/"
fi
fixtures="${TARVAND_FIXTURES:-$root/../shared/fixtures/legacy}"
case "$target" in
  access_file) pattern='*.mdb' ;;
  template_package) pattern='*.[zZ][iI][pP]' ;;
  *) pattern='' ;;
esac
if [ -n "$pattern" ]; then
  if [ -d "$fixtures" ]; then
    find "$fixtures" -maxdepth 1 -type f -name "$pattern" -exec cp {} "$scratch/corpus/" \;
  else
    echo "note: $fixtures not found; starting from fuzz/corpus/$target only" >&2
  fi
fi
findings="$dir/findings/$target"
mkdir -p "$findings"

# Leaks of system libraries that live as long as the process are not findings.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
log="$scratch/run.log"
status=0
nice -n 19 "$dir/fuzz/bin/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb="${FUZZ_RSS_MB:-2048}" \
  -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" "$scratch/corpus" 2>&1 | tee "$log" ||
  status=$?

executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
artifacts="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log")"
echo "== $target: ${executions:-?} executions in at most $seconds s"
if [ "$status" -ne 0 ] || [ -n "$artifacts" ]; then
  echo "== $target: FINDING (exit $status)"
  [ -n "$artifacts" ] && echo "$artifacts" | sed 's/^/   input: /'
  exit 1
fi
echo "== $target: no findings"
