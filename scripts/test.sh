#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds everything with warnings as errors and runs
# every test: unit and scenario tests headless, window tests on SDL's offscreen driver, and the
# game itself for 120 frames in a real window under Xvfb; then the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLLA_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# No sound card on a test machine: OpenAL's null driver keeps the sources honest.
export ALSOFT_DRIVERS=null
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

scripts/window-check.sh "$build"

# Everything once more under AddressSanitizer and UndefinedBehaviorSanitizer, each fuzzer for a
# short time, and a short soak of the game played by the soak bot.
scripts/sanitize.sh
