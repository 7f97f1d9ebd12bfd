// One frame of a scene with 1,000 active components and 200 trigger colliders, on the headless
// backend: the time it takes and the heap allocations it makes once the scene is warm (the target
// is none).
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"

namespace {

using namespace engine;

// Moves its object around a circle and back, so that colliders meet and part every frame.
class Orbiter : public Component {
public:
    void onFrame() override {
        angle += scene().time().deltaTime() * speed;
        transform().setPosition(centre + Vec3(std::cos(angle), 0, std::sin(angle)) * radius);
    }
    Vec3 centre{0.0f};
    float angle = 0, speed = 1, radius = 3;
};

void buildScene(Harness& h) {
    Scene& s = h.scene();
    s.createObject("Camera").addComponent<Camera>();
    Random& r = s.random();
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = s.createObject("Collider");
        auto& orbit = o.addComponent<Orbiter>();
        orbit.centre = Vec3(r.range(-20.0f, 20.0f), 0, r.range(-20.0f, 20.0f));
        orbit.speed = r.range(0.5f, 3.0f);
        if (i % 2) {
            auto& c = o.addComponent<SphereCollider>();
            c.setRadius(0.6f);
            c.setTrigger(true);
        } else {
            auto& c = o.addComponent<BoxCollider>();
            c.setSize(Vec3(1.8f, 1.2f, 4.0f));
            c.setTrigger(true);
        }
    }
    // The rest of the thousand active components: plain movers.
    for (int i = 0; i < 600; ++i) s.createObject("Mover").addComponent<Orbiter>().radius = 1;
}

void BM_Frame(benchmark::State& state) {
    LogCapture::instance().setEcho(false);
    Harness h;
    buildScene(h);
    h.runFrames(120); // warm: every list has grown to its size
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        h.frame();
        allocations += bench::allocationCount() - before;
    }
    state.counters["components"] = static_cast<double>(h.scene().components().size());
    state.counters["colliders"] = static_cast<double>(h.scene().physics().colliderCount());
    state.counters["contacts"] = static_cast<double>(h.scene().physics().contactCount());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
