#!/usr/bin/env bash
# The soak: the game played by the soak bot (--monkey) for FRAMES frames (default 216000, an
# hour at 60 a second) on the sanitizer build, its resident memory sampled every second.
# Fails on a sanitizer report, an "ERROR: " line (the bot's own "has not answered" among them),
# a crash or a non-zero exit, or memory that grows after the warm-up.
#   scripts/soak.sh [FRAMES]     SOAK_SEED=N for another careless player
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-216000}
seed=${SOAK_SEED:-20261224}
build=${SAN_BUILD_DIR:-build-san}
[ -x "$build/app/gyrolla" ] || scripts/sanitize.sh --build-only
out=$(mktemp -d /tmp/gyrolla-soak.XXXXXX)
trap 'rm -rf "$out"' EXIT

# A small quarantine, so that freed memory held back to catch use-after-free does not look
# like growth.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16:malloc_context_size=10}
export UBSAN_OPTIONS=print_stacktrace=1
# The bot shares pictures now and then: they go with the run's files, not to the user's folder.
export XDG_PICTURES_DIR="$out/pictures"
start=$(date +%s)
"$build/app/gyrolla" --headless --monkey "$seed" --frames "$frames" --save-dir "$out/save" \
  --state "$out/state.json" >"$out/log.txt" 2>&1 &
pid=$!
: >"$out/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$out/rss.txt" || true
  sleep 1
done
status=0
wait "$pid" || status=$?
seconds=$(($(date +%s) - start))

fail=()
[ "$status" -eq 0 ] || fail+=("the game ended with status $status")
grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer' "$out/log.txt" &&
  fail+=("a sanitizer report")
grep -q '^ERROR: ' "$out/log.txt" && fail+=("ERROR: lines")
played=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frame"])' "$out/state.json" 2>/dev/null || echo 0)
[ "$played" -eq "$frames" ] || fail+=("it played $played of $frames frames")

# Memory: after the first fifth (loading, pools, caches), the last third's average may not
# stand more than 10 % and 8 MiB above the first third's.
read -r first last peak samples < <(python3 - "$out/rss.txt" <<'PY'
import sys
v = [int(x) for x in open(sys.argv[1]) if x.strip()]
peak = max(v) if v else 0
v = v[max(3, len(v) // 5):]  # loading, pools and caches first
if len(v) < 6:  # too short a run to judge
    print(0, 0, peak, len(v)); sys.exit()
k = len(v) // 3
print(sum(v[:k]) // k, sum(v[-k:]) // k, peak, len(v))
PY
)
if [ "$samples" -ge 6 ] && [ "$last" -gt $((first + first / 10 + 8192)) ]; then
  fail+=("memory grew from $first KiB to $last KiB")
fi

echo "soak: $played frames in ${seconds} s (seed $seed); resident memory after warm-up ${first} KiB" \
  "-> ${last} KiB, peak ${peak} KiB, $samples samples"
grep -E '^(ERROR|WARNING): ' "$out/log.txt" | sort | uniq -c | sort -rn | head -20 || true
if [ ${#fail[@]} -gt 0 ]; then
  printf 'ERROR: soak failed: %s\n' "${fail[@]}" >&2
  grep -E -A30 'AddressSanitizer|runtime error:|LeakSanitizer' "$out/log.txt" | head -80 >&2 || true
  exit 1
fi
