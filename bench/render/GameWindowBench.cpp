// The game itself in a window during a busy run: Play pressed at once, a finger held so the ball
// stands between the lanes, traffic on all four lanes and a turret lining up. Reports frames a
// second over the measured frames (each one finished by the renderer before the next begins) and
// the draw calls of a frame. Run on SDL's offscreen driver, on two cores of the software renderer:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ALSOFT_DRIVERS=null taskset -c 0,1
//       build/bench/render/bench_game_window [frames] [picture.png]
// The warm-up runs on a fixed game time step, so every run measures the same stretch of play.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"
#include "engine/templates/Texture.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// CPU seconds of the whole process, the renderer's threads included: on a shared machine a
// steadier measure of the work than the wall clock.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv) {
    const int measured = argc > 1 ? std::max(10, std::atoi(argv[1])) : 240;
    const char* picturePath = argc > 2 ? argv[2] : nullptr;
    LogCapture::instance().setEcho(false);
    WindowOptions w;
    w.vsync = false;
    w.mute = true;
    // GYROLLA_BENCH_SIZE=WxH measures another window size (the pixel-free floor at a small one).
    if (const char* size = std::getenv("GYROLLA_BENCH_SIZE"))
        std::sscanf(size, "%dx%d", &w.width, &w.height);
    std::string error;
    auto backend = createSdlBackend(w, error);
    if (!backend) {
        std::fprintf(stderr, "ERROR: bench_game_window: no window: %s\n", error.c_str());
        return 1;
    }
    RuntimeOptions options;
    options.resources = GYROLLA_RESOURCE_DIR;
    options.saveFolder = std::filesystem::temp_directory_path() / "gyrolla-bench-window";
    std::filesystem::remove_all(options.saveFolder);
    options.mute = true;
    Runtime runtime(*backend, options);
    clGameManager::sAutoPlay = true;
    if (!gyrolla::startGame(runtime)) {
        std::fprintf(stderr, "ERROR: bench_game_window: the game did not start\n");
        return 1;
    }
    runtime.scene().time().setTargetFrameRate(100000); // no pacing in the way
    auto frame = [&](bool holdFrom, bool first) {
        FrameInput in;
        backend->beginFrame(in);
        in.dt = 1.0 / 60.0;
        if (holdFrom && first)
            in.events.push_back(InputEvent::touch(InputEventType::TouchDown, 0, Vec2(384, 300)));
        runtime.frame(in);
        backend->endFrame();
    };
    // Twelve seconds of play before the measured frames, as the headless frame benchmark has.
    for (int i = 0; i < 60 * 12; ++i) frame(true, i == 0);
    clGameManager::sAutoPlay = false;

    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    int maxCalls = 0;
    for (int i = 0; i < measured; ++i) {
        frame(false, false);
        maxCalls = std::max(maxCalls, runtime.render().renderer()->drawCalls());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("fps %.1f\n", measured / seconds);
    std::printf("cpu_ms_per_frame %.1f\n", (cpuSeconds() - cpuStart) * 1e3 / measured);
    std::printf("draw_calls_max %d\n", maxCalls);
    if (picturePath) {
        Texture picture;
        backend->captureNextFrame(&picture);
        frame(false, false);
        if (!Platform::writeFile(picturePath, picture.encodePng(), error))
            std::fprintf(stderr, "ERROR: bench_game_window: %s\n", error.c_str());
    }
    return 0;
}
