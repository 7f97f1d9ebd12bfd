// What the newsfeed's video costs a main-menu frame on the window backend: the whole game booted
// to its main menu with the widget playing a 320 x 180 video made by our own tool, against the
// same menu with no newsfeed. Reports the time a frame and the heap allocations a frame (the
// decoder's thread included; FFmpeg's own buffers come from its allocator, not ours).
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null taskset -c 0,1 ./bench_newsfeed
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "conductor/GameSetup.h"
#include "core/clGameRefs.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "services/clNewsFiles.h"
#include "services/clNewsManager.h"
#include "services/clNewsfeed.h"

namespace {

namespace fs = std::filesystem;

struct MenuGame {
    fs::path save;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::Runtime> runtime;

    explicit MenuGame(bool aWithVideo) {
        engine::LogCapture::instance().setEcho(false);
        save = fs::temp_directory_path() / ("gyrolla-bench-newsfeed-" + std::to_string(::getpid()));
        fs::remove_all(save);
        fs::create_directories(save);
        if (aWithVideo) {
            const std::string tool = std::string(GYROLLA_VIDEOGEN) + " " +
                                     (save / "video.mp4").string() + " --seconds 4 > /dev/null";
            if (std::system(tool.c_str()) != 0) return;
            std::string error;
            engine::Platform::writeFile(
                save / clNewsManager::cINFO_FILENAME,
                clNewsFiles::mWriteInfo({{5, "Sky Hopper", "http://127.0.0.1:9/5.mp4", "",
                                          "https://android.example.invalid/5"}}),
                error);
            engine::Platform::writeFile(save / clNewsManager::cDATA_FILENAME,
                                        clNewsFiles::mWriteData({1, 0, true, true, false}), error);
            std::ofstream(save / "settings.json")
                << R"({"newsfeedListUrl": "http://127.0.0.1:9/newsinfo.dat"})";
        }
        engine::WindowOptions w;
        w.vsync = false;
        w.mute = true;
        std::string error;
        backend = engine::createSdlBackend(w, error);
        if (!backend) return;
        engine::RuntimeOptions options;
        options.resources = GYROLLA_RESOURCE_DIR;
        options.saveFolder = save;
        runtime = std::make_unique<engine::Runtime>(*backend, options);
        clGameRefs::mClear();
        if (!gyrolla::startGame(*runtime)) runtime.reset();
    }
    ~MenuGame() {
        runtime.reset();
        backend.reset();
        clGameRefs::mClear();
        fs::remove_all(save);
    }
    void frame() {
        engine::FrameInput in;
        backend->beginFrame(in);
        in.dt = 1.0 / 60.0;
        runtime->frame(in);
        backend->endFrame();
    }
};

void MainMenuFrame(benchmark::State& state) {
    const bool withVideo = state.range(0) != 0;
    MenuGame g(withVideo);
    if (!g.runtime) {
        state.SkipWithError("no window or no game here");
        return;
    }
    for (int i = 0; i < 400; ++i) g.frame(); // loading, the fade and the menu's springs
    if (withVideo && !(clGameRefs::pNewsManager && clGameRefs::pNewsManager->mData().pShown)) {
        state.SkipWithError("the newsfeed did not show its video");
        return;
    }
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        g.frame();
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.SetLabel(withVideo ? "video playing" : "no newsfeed");
}
BENCHMARK(MainMenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
