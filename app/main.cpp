// gyrolla: wires a backend (a window, or headless) to the engine and the game, runs the frames
// and writes what was asked for at the end (state summary, screenshot).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameEntry.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runner.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "engine/templates/Texture.h"
#ifdef GYROLLA_HAS_WINDOW
#include "engine/backend/sdl/SdlBackend.h"
#endif

#ifndef GYROLLA_RESOURCE_DIR
#define GYROLLA_RESOURCE_DIR "resources"
#endif
#ifndef GYROLLA_VERSION
#define GYROLLA_VERSION "1.0.0"
#endif

namespace {

int fail(const std::string& message, int code = 1) {
    engine::logError(message);
    return code;
}

std::unique_ptr<engine::Backend> makeBackend(const CommandLine& c, std::string& error) {
    if (!c.headless) {
#ifdef GYROLLA_HAS_WINDOW
        engine::WindowOptions w;
        w.width = c.width;
        w.height = c.height;
        w.fullscreen = c.fullscreen;
        w.mute = c.mute;
        return engine::createSdlBackend(w, error);
#else
        error = "this build has no window; run with --headless";
        return nullptr;
#endif
    }
    engine::HeadlessOptions h;
    h.width = c.width;
    h.height = c.height;
    if (c.dt) h.dt = *c.dt;
    if (c.startTicks) h.startTicks = *c.startTicks;
    return std::make_unique<engine::HeadlessBackend>(h);
}

bool saveScreenshot(const engine::Texture& picture, const std::string& path) {
    std::string error;
    if (!engine::Platform::writeFile(path, picture.encodePng(), error)) {
        engine::logError("gyrolla: " + error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine c;
    std::string error;
    if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), c, error))
        return fail("gyrolla: " + error, 2);
    if (c.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (c.version) {
        std::printf("gyrolla %s\n", GYROLLA_VERSION);
        return 0;
    }

    auto backend = makeBackend(c, error);
    if (!backend) return fail("gyrolla: cannot open a window: " + error);

    engine::RuntimeOptions options;
    options.resources = c.resources.empty() ? std::filesystem::path(GYROLLA_RESOURCE_DIR)
                                            : std::filesystem::path(c.resources);
    options.saveFolder = c.saveDir;
    options.platform = c.platform;
    options.mute = c.mute;
    options.seed = c.seed;
    if (!std::filesystem::is_directory(options.resources))
        return fail("gyrolla: no resource folder at \"" + options.resources.string() + "\"");
    engine::Runtime runtime(*backend, options);
    if (!runtime.ok()) return fail("gyrolla: cannot start");
    engine::log(std::string("gyrolla ") + GYROLLA_VERSION + " on the " + backend->name() +
                " backend, acting as " + engine::platformName(c.platform) + ", saving to " +
                runtime.platform().saveFolder().string());
    if (!startGame(runtime, c.autoplay, c.noAds)) return fail("gyrolla: the game could not start");

    engine::InputScript script;
    if (!c.inputFile.empty() && !engine::InputScript::load(c.inputFile, script))
        return fail("gyrolla: bad --input", 2);

    engine::Texture screenshot;
    engine::RunOptions run;
    run.maxFrames = c.frames;
    run.script = c.inputFile.empty() ? nullptr : &script;
    run.recordPath = c.recordFile;
    run.replayPath = c.replayFile;
    bool captured = false;
    if (!c.screenshotFile.empty() && c.frames > 0) {
        // Ask for the picture of the last frame just before it is drawn.
        run.afterFrame = [&](engine::Runtime& rt) {
            if (rt.scene().time().frameCount() == c.frames - 1) {
                backend->captureNextFrame(&screenshot);
                captured = true;
            }
        };
        if (c.frames == 1) {
            backend->captureNextFrame(&screenshot);
            captured = true;
        }
    }
    engine::runFrames(*backend, runtime, run);

    if (!c.screenshotFile.empty()) {
        if (!captured) {
            // No frame count was given: draw one more frame for the picture.
            backend->captureNextFrame(&screenshot);
            engine::FrameInput in;
            backend->beginFrame(in);
            runtime.frame(in);
            backend->endFrame();
        }
        if (screenshot.width() == 0 || !saveScreenshot(screenshot, c.screenshotFile))
            engine::logError("gyrolla: no screenshot was taken");
    }
    if (!c.stateFile.empty() &&
        !engine::StateSummary::instance().write(runtime.scene(), c.stateFile))
        return 1;
    return 0;
}
