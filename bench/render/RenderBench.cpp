// How the window backend copes with a busy frame of the game's size: 300 meshes in 12 looks,
// 60 text meshes (10 of them counting every frame), two particle effects of 100 each and a GUI
// layer of rectangles, a picture and labels, at 768 × 1024. Reports frames a second, draw calls a
// frame, and the time from the process start to the first frame on screen; and what the share
// grab's 512 × 512 square of that frame costs the frame that reads it, read at once against asked
// for and copied out a frame later (the CPU time of the main thread's read, and of the copy).
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null taskset -c 0,1 ./bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Seconds since the kernel started this process (to the scheduler's tick); -1 when unknown.
double secondsSinceProcessStart() {
    // The second field of this line is the process name in parentheses, and the name may itself
    // hold spaces or a closing parenthesis. Splitting the whole text at spaces could therefore
    // miscount the fields, so counting starts after the last ')'.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Steps over the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; the start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    // The loop has used up fields 3 to 21, so the next word is the start time. If the text ran out
    // early, this read fails too and the answer is -1.
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    // The start time counts from boot with suspended time included, and so does this clock;
    // CLOCK_MONOTONIC would come out too small on a machine that has slept.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Ticks become seconds before the subtraction: at 100 ticks a second, a start at tick 123456
    // is 1234.56 s, so a clock reading of 1235.00 s gives 0.44 s.
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
           static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
}

// Turns its object every frame, so no block keeps last frame's transform. The step is scaled by
// the frame time: 90 degrees a second over a 20 ms frame is 1.8 degrees.
class Spinner : public Component {
public:
    Vec3 speed{0, 90, 0}; // degrees a second
    void onFrame() override { transform().rotate(speed * scene().time().deltaTime()); }
};

// Sets a different string each frame, so the text cannot be carried over from the frame before.
// The pointer must be set before the first onFrame, which uses it unchecked; build() points it at
// the text mesh on the same object.
class Counter : public Component {
public:
    TextMesh* text = nullptr;
    int value = 0;
    void onFrame() override { text->setText(std::to_string(value++)); }
};

class Hud : public Component {
public:
    Texture* picture = nullptr;
    int frames = 0;
    void onGui(Gui& g) override {
        ++frames;
        g.drawRect({0, 944, 768, 80}, Color(0, 0, 0, 0.5f));
        g.drawRect({24, 24, 720, 12}, Color(0.2f, 0.2f, 0.2f, 1));
        // The bar fills from 0 to 99 hundredths and starts again: at frame 25 it is 180 wide, at
        // frame 100 it is back to 0.
        g.drawRect({24, 24, 720.0f * (frames % 100) / 100.0f, 12}, Color(1, 0.8f, 0, 1));
        g.drawTexture({680, 956, 56, 56}, picture);
        // The score text differs in every frame, while the two labels below stay the same, so the
        // layer has both changing and constant text.
        g.label({24, 944, 300, 80}, "Score " + std::to_string(frames * 10), 40, Color(1.0f),
                TextAnchor::MiddleLeft);
        g.label({0, 500, 768, 100}, "Tap to roll", 64, Color(1, 1, 1, 0.8f));
        g.label({0, 40, 768, 40}, "Best 12345", 28, Color(1, 1, 0, 1), TextAnchor::MiddleCenter);
    }
};

// Owns everything the benchmark draws. The runtime is built on the backend and declared after it,
// so it is destroyed first. Renderers and the Hud get plain pointers to the materials and the
// picture held here, so the scene has to stay in place while frames are drawn.
struct BusyScene {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Runtime> runtime;
    std::vector<std::unique_ptr<Material>> materials;
    Texture picture{8, 8, Color(0.3f, 0.9f, 0.4f, 1)};

    bool open(std::string& error) {
        WindowOptions w;
        // Waiting for the display's refresh would cap the frame rate and hide the cost of a frame.
        w.vsync = false;
        w.mute = true;
        backend = createSdlBackend(w, error);
        if (!backend) return false;
        RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        options.saveFolder = std::filesystem::temp_directory_path() / "gyrolla-bench";
        runtime = std::make_unique<Runtime>(*backend, options);
        build();
        return true;
    }

    void build() {
        Scene& s = runtime->scene();
        s.time().setTargetFrameRate(100000); // as fast as it goes: no pacing in the way
        SceneObject& cam = s.createObject("Camera");
        cam.transform().setPosition({0, 9, -16});
        cam.transform().lookAt({0, 0, 2});
        cam.addComponent<Camera>().background = Color(0.35f, 0.6f, 0.9f, 1);
        SceneObject& sun = s.createObject("Sun");
        sun.transform().setRotation(lookRotation({0.4f, -1, 0.6f}));
        sun.addComponent<Light>();

        // Four meshes and three colours give the 12 looks; blocks of one colour share one Material
        // object.
        const char* meshes[] = {"box", "sphere", "cylinder", "cone"};
        const Color colours[] = {
            {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.95f, 0.85f, 0.3f, 1}};
        for (const Color& c : colours) {
            auto& m = materials.emplace_back(std::make_unique<Material>());
            m->setColor("_MainColor", c);
        }
        for (int i = 0; i < 300; ++i) {
            SceneObject& o = s.createObject("Block");
            // Twenty columns one unit apart, from -9.5 to 9.5, and fifteen rows 1.2 apart, from -4
            // to 12.8.
            o.transform().setPosition({(i % 20) - 9.5f, 0.5f, (i / 20) * 1.2f - 4});
            o.transform().setLocalScale(Vec3(0.7f));
            auto& r = o.addComponent<MeshRenderer>();
            // The mesh changes with every block and the colour with every fourth, so a look comes
            // back after 12 blocks: block 5 is a sphere in the second colour, block 12 a box in
            // the first again. Each look gets 25 blocks.
            r.setMesh(runtime->assets().mesh(meshes[i % 4]));
            r.setSharedMaterial(materials[(i / 4) % 3].get());
            // Seven speeds, from 30 to 90 degrees a second, so neighbours do not turn in step.
            o.addComponent<Spinner>().speed = Vec3(0, 30.0f + i % 7 * 10, 0);
        }
        Font* font = runtime->assets().defaultFont();
        for (int i = 0; i < 60; ++i) {
            SceneObject& o = s.createObject("Label");
            o.transform().setPosition({(i % 10) * 2 - 9.0f, 2.0f + (i / 10) * 0.9f, 6});
            auto& t = o.addComponent<TextMesh>();
            t.setFont(font);
            t.setSize(0.45f);
            t.setAnchor(TextAnchor::MiddleCenter);
            t.setText("Gate " + std::to_string(i));
            // Labels 0, 6, 12 and so on up to 54 count, which makes ten; the other fifty keep
            // their "Gate" text.
            if (i % 6 == 0) o.addComponent<Counter>().text = &t;
        }
        for (int k = 0; k < 2; ++k) {
            SceneObject& o = s.createObject("Effect");
            o.transform().setPosition({k ? 4.0f : -4.0f, 1, 0});
            auto& p = o.addComponent<ParticleSystem>();
            p.looping = true;
            // At 100 particles a second, each living one second, an effect settles at about 100
            // alive, which is also its cap below.
            p.emissionRate = 100;
            p.lifetime = Vec2(1.0f);
            p.maxParticles = 100;
            p.startSize = Vec2(0.3f, 0.6f);
            p.gravity = k ? 0.0f : -0.2f;
            // One effect is additive and the other is not, so a frame holds both kinds of
            // blending.
            p.additive = k == 1;
            p.startColor = k ? Color(1, 0.7f, 0.2f, 1) : Color(0.8f, 0.8f, 0.8f, 0.6f);
            p.play();
        }
        s.createObject("Hud").addComponent<Hud>().picture = &picture;
    }

    // The input goes to the runtime as beginFrame leaves it, with no fixed time step put in, so
    // the animation follows the backend's timing.
    void frame() {
        FrameInput in;
        backend->beginFrame(in);
        runtime->frame(in);
        backend->endFrame();
    }
    int drawCalls() { return runtime->render().renderer()->drawCalls(); }
};

// The benchmark library calls busyFrame with nothing but its state, so the scene reaches it
// through this pointer. main sets it before the benchmarks run and keeps the scene alive until
// they are done.
BusyScene* busy = nullptr;

void busyFrame(benchmark::State& state) {
    for (auto _ : state) busy->frame();
    // A rate counter is divided by the measured time: 600 iterations in 3 s are reported as 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Read once after the loop, so this is the last frame's count and not an average.
    state.counters["drawCalls"] = busy->drawCalls();
    // Indexes 0 and 1 rely on the two effects that build() creates; with fewer effects there this
    // would read past the end.
    state.counters["particles"] =
        static_cast<double>(busy->runtime->render().particles()[0]->particleCount() +
                            busy->runtime->render().particles()[1]->particleCount());
}

// Reads the middle 512 x 512 of the screen after the camera has drawn: at once, or asked for and
// copied out in the next frame, on this thread (the game copies it on another).
class Grab : public Component {
public:
    bool later = false;
    double readSeconds = 0, copySeconds = 0; // this thread's CPU time, summed
    void onFrame() override {
        if (!read.waiting() && !read.ready()) return;
        const double start = threadSeconds();
        read.wait();
        read.copyInto(into, 0, 0);
        read.release();
        copySeconds += threadSeconds() - start;
    }
    void onAfterRender(Camera&) override {
        const RectInt square{scene().screenWidth() / 2 - 256, scene().screenHeight() / 2 - 256, 512,
                             512};
        const double start = threadSeconds();
        if (later)
            scene().render().beginScreenRead(square, read);
        else
            scene().render().readScreen(square, into, 0, 0);
        readSeconds += threadSeconds() - start;
    }
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

private:
    Texture into{512, 512};
    ScreenRead read;
};

void grabFrame(benchmark::State& state, bool later) {
    // On the camera's object: its after-render hooks run once it has drawn.
    Grab& grab = busy->runtime->render().cameras().front()->object().addComponent<Grab>();
    grab.later = later;
    busy->frame(); // started
    grab.readSeconds = grab.copySeconds = 0;
    for (auto _ : state) busy->frame();
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = grab.readSeconds / n * 1e3;
    state.counters["copy_ms"] = grab.copySeconds / n * 1e3;
    busy->runtime->scene().destroy(grab);
    busy->frame();
}

} // namespace

int main(int argc, char** argv) {
    const auto mainStart = Clock::now();
    BusyScene scene;
    std::string error;
    if (!scene.open(error)) {
        std::fprintf(stderr, "bench_render: no window: %s\n", error.c_str());
        return 1;
    }
    scene.frame();
    const double sinceMain = std::chrono::duration<double>(Clock::now() - mainStart).count();
    const double sinceExec = secondsSinceProcessStart();
    std::printf("first frame on screen: %.1f ms after main, %.0f ms after the process started\n",
                sinceMain * 1e3, sinceExec * 1e3);
    // Let the effects fill up to their steady 200 particles.
    for (int i = 0; i < 90; ++i) scene.frame();
    if (const char* path = std::getenv("GYROLLA_BENCH_PICTURE")) {
        // A look at what is measured.
        Texture picture;
        scene.backend->captureNextFrame(&picture);
        scene.frame();
        std::string why;
        if (!Platform::writeFile(path, picture.encodePng(), why))
            std::fprintf(stderr, "bench_render: %s\n", why.c_str());
    }
    busy = &scene;
    benchmark::RegisterBenchmark("BusyFrame/768x1024", busyFrame)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0)
        ->UseRealTime();
    benchmark::RegisterBenchmark("GrabFrame/at_once", grabFrame, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseRealTime();
    benchmark::RegisterBenchmark("GrabFrame/asked_copied_next_frame", grabFrame, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
