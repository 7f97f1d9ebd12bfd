// Every frame of one busy run, from the first frame of play to a second after the ball is hit:
// heap allocations per frame and the speed against real time (printed), and, under callgrind, one
// cost dump per frame, from which bench/frame-spread.sh reads the worst frame against the median
// one:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*PlayFrame*'
//       --callgrind-out-file=/tmp/spread.%p build/bench/game/bench_frame_spread [--simulate]
// Play (and the tutorial's OK) is pressed at once and a finger held from the start, so the ball
// stands between the lanes for twelve seconds of traffic and turrets; then it rolls on until
// something hits it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GYROLLA_DUMP_FRAME() CALLGRIND_DUMP_STATS
#else
#define GYROLLA_DUMP_FRAME() ((void)0)
#endif

#include "bench/support/AllocationCounter.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"

namespace {

__attribute__((noinline)) void PlayFrame(engine::Harness& h) {
    h.frame();
}

} // namespace

int main(int argc, char** argv) {
    engine::LogCapture::instance().setEcho(false);
    // --simulate: the same run with nothing drawn and no GUI pass.
    engine::HarnessOptions options;
    options.simulate = argc > 1 && std::string_view(argv[1]) == "--simulate";
    engine::Harness h(options);
    clGameManager::sAutoPlay = true;
    if (!gyrolla::startGame(h.runtime())) {
        std::fprintf(stderr, "ERROR: bench_frame_spread: the game did not start\n");
        return 1;
    }
    h.queue(
        engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, engine::Vec2(384, 300)));
    if (!h.runUntil([] { return clGameData::pGame.pRunning && clGameData::pGame.pTransit; },
                    2000)) {
        std::fprintf(stderr, "ERROR: bench_frame_spread: no run started\n");
        return 1;
    }
    // The first frames of play build what the run needs for the first time: not measured.
    h.runFrames(60);
    bench::traceAllocations(bench::tracedAllocationsWanted());
    long long allocations = 0, playAllocations = 0;
    int frames = 0, playFrames = 0;
    int hitFrame = -1; // counted from 1, as callgrind numbers its dumps
    int afterHit = -1;
    const double gameStart = h.scene().time().unscaledTime();
    // The main thread's own CPU time as well as the wall clock: on a shared machine the wall
    // clock also counts the time other work had the core, and a run lasts a few hundredths of a
    // second.
    auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (frames < 60 * 60 && afterHit < 60) {
        const long long before = bench::allocationCount();
        PlayFrame(h);
        GYROLLA_DUMP_FRAME();
        allocations += bench::allocationCount() - before;
        if (afterHit < 0 && !clGameData::pPlayer.pKilled) {
            playAllocations += bench::allocationCount() - before;
            ++playFrames;
        }
        ++frames;
        // Twelve seconds standing under fire, then on round the loop into the traffic.
        if (frames == 60 * 12)
            h.queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0,
                                              engine::Vec2(384, 300)));
        if (afterHit >= 0)
            ++afterHit;
        else if (clGameData::pPlayer.pKilled) {
            afterHit = 0;
            hitFrame = frames;
        }
    }
    bench::traceAllocations(0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = threadSeconds() - cpuStart;
    clGameManager::sAutoPlay = false;
    std::printf("frames %d\n", frames);
    // Game time over wall time: how much faster than real time the run went.
    const double gameSeconds = h.scene().time().unscaledTime() - gameStart;
    std::printf("realtime_ratio %.0f\n", gameSeconds / seconds);
    std::printf("realtime_ratio_cpu %.0f\n", gameSeconds / std::max(cpuSeconds, 1e-9));
    std::printf("hit %s\n", afterHit >= 0 ? "yes" : "no");
    std::printf("hit_frame %d\n", hitFrame);
    // While playing: up to the frame of the hit. Over all: the hit and the second after it too.
    std::printf("allocs_per_frame_playing %.2f\n",
                static_cast<double>(playAllocations) / std::max(1, playFrames));
    std::printf("allocs_per_frame %.2f\n", static_cast<double>(allocations) / frames);
    return 0;
}
