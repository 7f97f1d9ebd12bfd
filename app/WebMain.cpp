// gyrolla in the browser: the same game over the web backend. The page passes its query as the
// command line; the browser drives the frames (one per animation frame) and reads the state
// summary back through gyrolla_state().
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameEntry.h"
#include "app/Replays.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runner.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "services/clLeaderboard.h"

#ifndef GYROLLA_VERSION
#define GYROLLA_VERSION "1.0.0"
#endif

namespace {

// Where the packed resources sit in the page's file system.
constexpr const char* kResources = "/resources";

struct Game {
    CommandLine command;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::Runtime> runtime;
    engine::InputScript script;
    engine::RunOptions run;
    std::unique_ptr<engine::FrameStepper> stepper;
    std::string state; // the last summary handed to the page
};

Game& game() {
    static Game g;
    return g;
}

// Tells the page that the game cannot go on; it shows the reason instead of a dead canvas.
EM_JS(void, gyrolla_page_failed, (const char* why), {
    if (Module.gyrollaFailed) Module.gyrollaFailed(UTF8ToString(why));
});
EM_JS(void, gyrolla_page_first_frame, (), {
    if (Module.gyrollaFirstFrame) Module.gyrollaFirstFrame();
});
EM_JS(void, gyrolla_page_finished, (), {
    if (Module.gyrollaFinished) Module.gyrollaFinished();
});

void fail(const std::string& why) {
    engine::logError("gyrolla: " + why);
    gyrolla_page_failed(why.c_str());
}

void frame() {
    Game& g = game();
    const bool more = g.stepper->step();
    if (g.stepper->frames() == 1) gyrolla_page_first_frame();
    if (!more) {
        emscripten_cancel_main_loop();
        gyrolla_page_finished();
    }
}

void start() {
    Game& g = game();
    const CommandLine& c = g.command;
    engine::WebOptions w;
    w.mute = c.mute;
    if (c.dt) {
        // A fixed step replays exactly what the headless backend runs with the same arguments.
        const engine::HeadlessOptions headless;
        w.fixedDt = *c.dt;
        w.width = c.width;
        w.height = c.height;
        w.startTicks = c.startTicks ? *c.startTicks : headless.startTicks;
    }
    std::string error;
    g.backend = engine::createWebBackend(w, error);
    if (!g.backend) return fail(error);

    engine::RuntimeOptions options;
    options.resources = c.resources.empty() ? std::filesystem::path(kResources)
                                            : std::filesystem::path(c.resources);
    options.saveFolder = c.saveDir;
    options.platform = c.platform;
    options.mute = c.mute;
    options.seed = c.seed;
    g.runtime = std::make_unique<engine::Runtime>(*g.backend, options);
    if (!g.runtime->ok()) return fail("cannot start");
    engine::log(std::string("gyrolla ") + GYROLLA_VERSION + " on the " + g.backend->name() +
                " backend, acting as " + engine::platformName(c.platform) + ", saving to " +
                g.runtime->platform().saveFolder().string());
    if (c.replayFile.empty()) {
        // Every launch is recorded, as on the desktop, so that each leaderboard entry can keep
        // the play that made it.
        g.run.recordHeader = captureRecordingHeader(c, g.runtime->platform().saveFolder());
        g.run.recordPath = c.recordFile;
        if (g.run.recordPath.empty()) {
            const auto folder = g.runtime->platform().saveFolder() / cLEADERBOARD_REPLAYS;
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            g.run.recordPath = (folder / "session.rec").string();
        }
        clLocalLeaderboard::sRecording = g.run.recordPath;
    }
    if (!startGame(*g.runtime, c.autoplay, c.dev, c.noAds)) return fail("the game could not start");

    if (!c.inputFile.empty() && !engine::InputScript::load(c.inputFile, g.script))
        return fail("bad --input");
    g.run.maxFrames = c.frames;
    g.run.script = c.inputFile.empty() ? nullptr : &g.script;
    g.run.replayPath = c.replayFile;
    g.stepper = std::make_unique<engine::FrameStepper>(*g.backend, *g.runtime, g.run);
    // 0 frames a second: on the browser's animation frames.
    emscripten_set_main_loop(frame, 0, 0);
}

} // namespace

extern "C" {

// The state summary of the frame just run, as JSON (the page's gyrolla.state()).
EMSCRIPTEN_KEEPALIVE const char* gyrolla_state() {
    Game& g = game();
    if (!g.runtime) return "null";
    g.state = engine::StateSummary::instance().build(g.runtime->scene()).dump();
    return g.state.c_str();
}

// 1 once the frames asked for with --frames have run (or the game quit).
EMSCRIPTEN_KEEPALIVE int gyrolla_finished() {
    const Game& g = game();
    return g.stepper && g.stepper->finished() ? 1 : 0;
}

} // extern "C"

int main(int argc, char** argv) {
    Game& g = game();
    std::string error;
    if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), g.command, error)) {
        fail(error);
        return 2;
    }
    if (!g.command.stateFile.empty() || !g.command.screenshotFile.empty())
        engine::logWarning("gyrolla: in the browser the page reads the state and takes the "
                           "pictures; --state and --screenshot are ignored");
    // The game starts once the browser has read back the saved files.
    engine::openWebSaveFolder(start);
    return 0;
}
