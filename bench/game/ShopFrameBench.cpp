// One frame of the shop with its 56 balls: at rest on a ball, and while the carousel glides
// across the whole row (every ball's scale is worked out again each frame, and the ones far from
// the centre are switched off). Reports heap allocations per frame; for instructions per frame
// run the fixed counts under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*ShopFrame(engine::Harness&)'
//   build/bench/game/bench_shop --benchmark_filter=fixed
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "conductor/GameSetup.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "menu/clMenuManager.h"
#include "screens/clSubShop.h"

namespace {

__attribute__((noinline)) void ShopFrame(engine::Harness& h) {
    h.frame();
}

// The game booted to its main menu and the shop opened on it; null when it did not come up.
clSubShop* openShop(engine::Harness& h) {
    engine::LogCapture::instance().setEcho(false);
    if (!gyrolla::startGame(h.runtime())) return nullptr;
    h.runFrames(180);
    if (clMenuManager* menu = clMenuManager::GetInstance())
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_SHOP);
    h.runFrames(120);
    return clSubShop::GetInstance();
}

void run(benchmark::State& state, bool aGliding) {
    engine::Harness h;
    clSubShop* shop = openShop(h);
    if (!shop || !shop->swipeControl) {
        state.SkipWithError("the shop did not open");
        return;
    }
    clSwipeControl& carousel = *shop->swipeControl;
    bench::traceAllocations(bench::tracedAllocationsWanted());
    long long allocations = 0;
    std::int32_t target = 55;
    for (auto _ : state) {
        if (aGliding && carousel.isIdle) {
            carousel.TravelToBlockIndex(target);
            target = 55 - target;
        }
        const long long before = bench::allocationCount();
        ShopFrame(h);
        allocations += bench::allocationCount() - before;
    }
    bench::traceAllocations(0);
    state.counters["blocks"] = static_cast<double>(carousel.blocks.size());
    state.counters["objects"] = static_cast<double>(h.scene().objectCount());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ShopFrameAtRest(benchmark::State& state) {
    run(state, false);
}
void BM_ShopFrameGliding(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_ShopFrameAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrameAtRest)->Name("BM_ShopFrameAtRest/fixed")->Iterations(100);
BENCHMARK(BM_ShopFrameGliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrameGliding)->Name("BM_ShopFrameGliding/fixed")->Iterations(100);

} // namespace

BENCHMARK_MAIN();
