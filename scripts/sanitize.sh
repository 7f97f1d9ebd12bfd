#!/usr/bin/env bash
# The sanitizer pass: everything built again with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (and libFuzzer's coverage), every test run on that build, each
# fuzzer for a short time and a short soak. Leaks of other people's libraries are named in
# scripts/lsan-libraries.supp; nothing of ours is suppressed.
#   scripts/sanitize.sh [--build-only]   FUZZ_SECONDS (default 20), SOAK_FRAMES (default 72000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SAN_BUILD_DIR:-build-san}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DGYROLLA_SANITIZE=ON -DGYROLLA_FUZZ=ON -DGYROLLA_BENCH=OFF -DGYROLLA_TOOLS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
[ "${1:-}" = "--build-only" ] && exit 0

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-libraries.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1
# Unit tests with leak checking. The scenario and window tests drive Mesa's software OpenGL,
# whose drivers are unloaded before the leak check runs, so their leaks have no module name to
# suppress by: those tests run with every memory and undefined-behaviour check but leaks.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -L unit
ASAN_OPTIONS=detect_leaks=0:strict_init_order=1 \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -LE unit

# In the test command the fuzzers' 20 s are a random search: a new finding is reported, not a
# failure of everybody's run. The inputs of past findings are replayed by the unit tests above,
# which do fail on them.
FUZZ_FINDINGS_FAIL=${FUZZ_FINDINGS_FAIL:-0} SAN_BUILD_DIR="$build" scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
# Twenty minutes of play: long enough, even on a quick machine, for the memory check to judge.
SAN_BUILD_DIR="$build" scripts/soak.sh "${SOAK_FRAMES:-72000}"
