#!/usr/bin/env bash
# The soak: the game played by the soak bot (--monkey) for FRAMES frames (default 216000, an
# hour at 60 a second) on the sanitizer build, its resident memory sampled twenty times a second.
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
# like growth: added to whatever options the caller gives (the later of two settings wins).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=16:malloc_context_size=10"
export UBSAN_OPTIONS=print_stacktrace=1
# The bot shares pictures now and then: they go with the run's files, not to the user's folder.
export XDG_PICTURES_DIR="$out/pictures"
start=$(date +%s)
"$build/app/gyrolla" --headless --monkey "$seed" --frames "$frames" --save-dir "$out/save" \
  --state "$out/state.json" >"$out/log.txt" 2>&1 &
pid=$!
: >"$out/rss.txt"
# Seconds since the start and VmRSS in KiB, read without starting a process per sample.
while kill -0 "$pid" 2>/dev/null; do
  while read -r key value _; do
    [ "$key" = VmRSS: ] && echo "$EPOCHREALTIME $value" && break
  done 2>/dev/null <"/proc/$pid/status" >>"$out/rss.txt" || true
  sleep 0.05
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

# Memory: after the warm-up (loading, pools, caches, the sanitizer's quarantine of freed memory:
# the first fifth of the run and never less than its first 3 s), the last third's average may not
# stand more than 10 % and 8 MiB above the first third's. Less than 3 s of samples after the
# warm-up cannot tell growth from loading: such a run says so and judges nothing (its leaks are
# still LeakSanitizer's at exit).
read -r judged first last peak samples < <(python3 - "$out/rss.txt" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1])]
rows = [(float(r[0]), int(r[1])) for r in rows if len(r) == 2 and r[1].isdigit()]
peak = max((kib for _, kib in rows), default=0)
span = rows[-1][0] - rows[0][0] if rows else 0
warm = rows[0][0] + max(3.0, span / 5) if rows else 0
v = [kib for t, kib in rows if t >= warm]
if not rows or rows[-1][0] - warm < 3.0 or len(v) < 30:
    print(0, 0, 0, peak, len(v)); sys.exit()
k = len(v) // 3
print(1, sum(v[:k]) // k, sum(v[-k:]) // k, peak, len(v))
PY
)
if [ "$judged" -eq 1 ]; then
  memory="resident memory after warm-up ${first} KiB -> ${last} KiB, peak ${peak} KiB, $samples samples"
  [ "$last" -le $((first + first / 10 + 8192)) ] || fail+=("memory grew from $first KiB to $last KiB")
else
  memory="resident memory NOT JUDGED: under 3 s of samples after the warm-up ($samples), peak ${peak} KiB"
fi

echo "soak: $played frames in ${seconds} s (seed $seed); $memory"
grep -E '^(ERROR|WARNING): ' "$out/log.txt" | sort | uniq -c | sort -rn | head -20 || true
if [ ${#fail[@]} -gt 0 ]; then
  printf 'ERROR: soak failed: %s\n' "${fail[@]}" >&2
  grep -E -A30 'AddressSanitizer|runtime error:|LeakSanitizer' "$out/log.txt" | head -80 >&2 || true
  exit 1
fi
