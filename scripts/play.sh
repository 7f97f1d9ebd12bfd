#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds the game and starts it in a window.
# Extra arguments go to the game (see `gyrolla --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLLA_TESTS=OFF -DGYROLLA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target gyrolla
exec build/app/gyrolla "$@"
