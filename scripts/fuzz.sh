#!/usr/bin/env bash
# Runs every libFuzzer harness for SECONDS each (default 60), two at a time, on the sanitizer
# build (scripts/sanitize.sh builds it; so does this script when it is missing). Prints a table
# of executions and findings per harness; a crash, hang or leak is copied into
# fuzz/regressions/<harness>/, where the ordinary tests replay it, and the script fails.
#   scripts/fuzz.sh [SECONDS]     FUZZ_JOBS=N to run N at a time, FUZZ_ONLY="ogg news" for some
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${SAN_BUILD_DIR:-build-san}
jobs=${FUZZ_JOBS:-2}
[ -x "$build/fuzz/fuzz_profile" ] || scripts/sanitize.sh --build-only
work="$build/fuzz-work"
mkdir -p "$work"
# The harnesses' save folders go to memory where there is some: a save waits for the disk, and
# on a disk that is most of what a harness of a saving parser does.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  FUZZ_TMPDIR=$(mktemp -d /dev/shm/gyrolla-fuzz.XXXXXX)
  trap 'rm -rf "$FUZZ_TMPDIR"' EXIT
fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}

# Seeds beyond the small committed ones: the game's own fonts, sounds and pictures.
extra_seeds() {
  case "$1" in
    font) echo resources/Fonts ;;
    ogg) echo resources/Sounds ;;
    image) echo resources/Textures/Menus ;;
    *) ;;
  esac
}
max_len() {
  case "$1" in
    font | ogg | image) echo 1048576 ;;
    video) echo 131072 ;;
    templates) echo 65536 ;;
    *) echo 8192 ;;
  esac
}

run_one() {
  local name=$1 dir="$work/$1"
  rm -rf "$dir/artifacts"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  # shellcheck disable=SC2046
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-libraries.supp:print_suppressions=0" \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
    "$dir/corpus" "fuzz/corpus/$name" "fuzz/regressions/$name" $(extra_seeds "$name") \
    >"$dir/log.txt" 2>&1 || true
}
export -f run_one extra_seeds max_len
export build work seconds

names=()
for f in fuzz/fuzz_*.cpp; do
  n=$(basename "$f" .cpp)
  # A harness of a backend this build has not (the video decoder is the window's) is not there.
  [ -x "$build/fuzz/$n" ] || continue
  if [ -n "${FUZZ_ONLY:-}" ] && [[ " $FUZZ_ONLY " != *" ${n#fuzz_} "* ]]; then continue; fi
  names+=("${n#fuzz_}")
done
echo "Fuzzing ${#names[@]} harnesses for ${seconds} s each, $jobs at a time"
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

failed=0
printf '\n%-14s %12s %10s %s\n' harness executions corpus findings
for name in "${names[@]}"; do
  dir="$work/$name"
  execs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || true)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  found=$(find "$dir/artifacts" -type f | wc -l)
  status=none
  if [ "$found" -gt 0 ] || [ -z "$execs" ]; then
    failed=1
    status="$(find "$dir/artifacts" -type f -printf '%f ' 2>/dev/null)"
    [ -z "$execs" ] && status="did not run to the end: $dir/log.txt"
    mkdir -p "fuzz/regressions/$name"
    find "$dir/artifacts" -type f -exec cp {} "fuzz/regressions/$name/" \;
  fi
  printf '%-14s %12s %10s %s\n' "$name" "${execs:-?}" "$corpus" "$status"
done
if [ "$failed" -ne 0 ]; then
  # A short run in the test command explores at random: there (FUZZ_FINDINGS_FAIL=0) a finding is
  # reported loudly and the run goes on; any other run fails on it. The inputs committed to
  # fuzz/regressions/ are replayed by the ordinary tests, which always fail on them.
  if [ "${FUZZ_FINDINGS_FAIL:-1}" = "1" ]; then
    echo "ERROR: fuzzing found faults; the inputs are in fuzz/regressions/ and the logs in $work/" >&2
    exit 1
  fi
  echo "WARNING: fuzzing found faults (not failing this run); the inputs are in fuzz/regressions/ and the logs in $work/" >&2
fi
