// One frame of the loaded game: the whole start-up run headless (every manager made, the actor
// pools filled), then frames measured in steady state. Reports heap allocations per frame (the
// target is none; BENCH_TRACE_ALLOCATIONS=N prints the call stacks of the first N in the measured
// frames); for instructions per frame run it under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*GameFrame(engine::Harness&)'
//   build/bench/game/bench_game
//   --benchmark_min_time=0.05
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"

namespace {

// Kept out of line so that callgrind can collect exactly the frames.
__attribute__((noinline)) void GameFrame(engine::Harness& h) {
    h.frame();
}

void BM_LoadedGameFrame(benchmark::State& state) {
    engine::LogCapture::instance().setEcho(false);
    engine::Harness h;
    if (!gyrolla::startGame(h.runtime())) {
        state.SkipWithError("the game did not start");
        return;
    }
    h.runFrames(180); // loading, the fade, the hand-over and the menu's fade-in
    bench::traceAllocations(bench::tracedAllocationsWanted());
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        GameFrame(h);
        allocations += bench::allocationCount() - before;
    }
    bench::traceAllocations(0);
    state.counters["objects"] = static_cast<double>(h.scene().objectCount());
    state.counters["components"] = static_cast<double>(h.scene().components().size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadedGameFrame)->Unit(benchmark::kMicrosecond);
// A fixed count for instruction counting: the collected total over 100 is one frame.
BENCHMARK(BM_LoadedGameFrame)->Name("BM_LoadedGameFrame/fixed")->Iterations(100);

// A busy run: Play pressed at once and a finger held from the start (the ball stands between the
// lanes), then twelve seconds of play before the measured frames: traffic on all four lanes,
// gems on the loop, a turret at its corner lining up its shot.
void BM_BusyRunFrame(benchmark::State& state) {
    engine::LogCapture::instance().setEcho(false);
    engine::Harness h;
    clGameManager::sAutoPlay = true;
    if (!gyrolla::startGame(h.runtime())) {
        state.SkipWithError("the game did not start");
        return;
    }
    h.queue(
        engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, engine::Vec2(384, 300)));
    h.runFrames(60 * 12);
    clGameManager::sAutoPlay = false;
    bench::traceAllocations(bench::tracedAllocationsWanted());
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        GameFrame(h);
        allocations += bench::allocationCount() - before;
    }
    bench::traceAllocations(0);
    state.counters["objects"] = static_cast<double>(h.scene().objectCount());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyRunFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyRunFrame)->Name("BM_BusyRunFrame/fixed")->Iterations(100);

} // namespace

BENCHMARK_MAIN();
