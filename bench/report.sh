#!/usr/bin/env bash
# Where the game stands against its speed and memory goals: builds what it needs, measures every
# figure once and prints one line for each: its name, the value, the goal, and "meets" or "short".
# Counts (instructions, allocations, draw calls) and ratios come from the same run; instructions
# are counted by callgrind. Frames a second are of the window on the software renderer, two
# cores, every frame finished. Takes a few minutes; not part of the tests.
#   bench/report.sh            (BUILD_DIR=build, JOBS=6 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
jobs=${JOBS:-6}

if ! command -v valgrind >/dev/null || ! command -v taskset >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y -q valgrind util-linux >/dev/null
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target bench_game bench_startup bench_frame_spread \
    bench_game_window player_tests >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ALSOFT_DRIVERS=null

# line NAME VALUE GOAL-TEXT MEETS(0|1)
line() {
    printf '%-62s %14s   goal %-10s %s\n' "$1" "$2" "$3" "$([ "$4" = 1 ] && echo meets || echo short)"
}
# Instructions that callgrind collects in the functions matching $1 while running the rest.
instructions() {
    local pattern=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" --collect-atstart=no \
        --toggle-collect="$pattern" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
le() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }' && echo 1 || echo 0; }
ge() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }' && echo 1 || echo 0; }

# The window: a busy run at 768 x 1024 on the offscreen driver's software renderer.
window=$(SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 \
    "$build/bench/render/bench_game_window" 240 2>/dev/null || true)
fps=$(sed -n 's/^fps //p' <<<"$window")
calls=$(sed -n 's/^draw_calls_max //p' <<<"$window")
line "window, busy run, 768x1024, software renderer, 2 cores (fps)" "${fps:-none}" ">= 60" \
    "$(ge "${fps:-0}" 60)"
line "window, busy run: draw calls a frame (most)" "${calls:-none}" "< 100" \
    "$([ -n "$calls" ] && [ "$calls" -lt 100 ] && echo 1 || echo 0)"

# Start-up, headless.
first=$(instructions '*StartToFirstFrame*' "$build/bench/game/bench_startup" first-frame)
line "start to the first frame, headless (instructions)" "$first" "<= 50 M" "$(le "$first" 50000000)"
menu=$(instructions '*StartToMenuTap*' "$build/bench/game/bench_startup" menu-tap)
line "start to the main menu answering a tap (instructions)" "$menu" "<= 150 M" \
    "$(le "$menu" 150000000)"

# The game logic of a busy run: the collected total over 100 frames.
busy=$(instructions '*GameFrame(engine::Harness&)' "$build/bench/game/bench_game" \
    --benchmark_filter='BM_BusyRunFrame/fixed')
busy=$((busy / 100))
line "game logic of a busy run (instructions a frame)" "$busy" "<= 100 k" "$(le "$busy" 100000)"

# Every frame of one run to the hit and a second past it: one callgrind dump a frame.
mkdir -p "$tmp/spread" "$tmp/sim"
hit=$(valgrind --tool=callgrind --callgrind-out-file="$tmp/spread/cg.out" --collect-atstart=no \
    --toggle-collect='*PlayFrame*' "$build/bench/game/bench_frame_spread" 2>/dev/null |
    sed -n 's/^hit_frame //p')
# Frame number and instructions, one line a frame; then worst over median, up to frame $1.
for f in "$tmp"/spread/cg.out.*; do echo "${f##*.} $(sed -n 's/^summary: //p' "$f")"; done \
    >"$tmp/frames.txt"
spread() {
    awk -v last="$1" '$1 <= last { print $2 }' "$tmp/frames.txt" | sort -n |
        awk '{ a[NR] = $1 } END { printf "%.2f", a[NR] / a[int((NR + 1) / 2)] }'
}
playing=$(spread $((hit - 1)))
withHit=$(spread 100000)
line "worst frame / median frame while playing (instructions)" "$playing" "<= 2" \
    "$(le "$playing" 2)"
line "  the same with the hit and the second after it" "$withHit" "<= 2" "$(le "$withHit" 2)"

spread=$("$build/bench/game/bench_frame_spread")
allocs=$(sed -n 's/^allocs_per_frame_playing //p' <<<"$spread")
line "heap allocations a frame while playing" "$allocs" "0" "$(le "$allocs" 0)"

# Simulation speed against real time: the best of five, since the machine may be shared (a run
# takes a few hundredths of a second), and its instructions a frame, which do not vary.
simFrames=$(valgrind --tool=callgrind --callgrind-out-file="$tmp/sim/cg.out" --collect-atstart=no \
    --toggle-collect='*PlayFrame*' "$build/bench/game/bench_frame_spread" --simulate 2>"$tmp/sim.err" |
    sed -n 's/^frames //p')
simTotal=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$tmp/sim.err")
printf '%-62s %14s\n' "  its instructions a simulated frame" "$((simTotal / simFrames))"
best=0
bestCpu=0
for _ in 1 2 3 4 5; do
    out=$("$build/bench/game/bench_frame_spread" --simulate)
    r=$(sed -n 's/^realtime_ratio //p' <<<"$out")
    c=$(sed -n 's/^realtime_ratio_cpu //p' <<<"$out")
    best=$(awk -v a="$r" -v b="$best" 'BEGIN { print (a > b ? a : b) }')
    bestCpu=$(awk -v a="$c" -v b="$bestCpu" 'BEGIN { print (a > b ? a : b) }')
done
line "headless simulation of a busy run (x real time)" "$best" ">= 1000" "$(ge "$best" 1000)"
printf '%-62s %14s\n' "  the same against the main thread's CPU time" "$bestCpu"

# The control rule: a touch landing before frame N stops the ball in frame N.
if "$build/tests/player/player_tests" \
    --gtest_filter='BallTest.StopsInTheFrameOfTheTouchAndCountsIdleTimeWhileHeld' >/dev/null 2>&1; then
    line "a touch before frame N stops the ball in frame N" "yes" "yes" 1
else
    line "a touch before frame N stops the ball in frame N" "no" "yes" 0
fi
