// gyrolla: wires a backend (a window, or headless) to the engine and the game, runs the frames
// and writes what was asked for at the end (state summary, screenshot).
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameEntry.h"
#include "app/Monkey.h"
#include "app/Replays.h"
#include "core/clGameDefs.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runner.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateSummary.h"
#include "engine/templates/Texture.h"
#include "services/clLeaderboard.h"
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

// The executable's own path, to find what was installed beside it.
std::string executablePath(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return argv0 ? std::filesystem::absolute(argv0, ec).string() : std::string();
}

std::unique_ptr<engine::Backend> makeBackend(const CommandLine& c,
                                             const std::filesystem::path& resources,
                                             std::unique_ptr<engine::FrameRenderer>& pictures,
                                             std::string& error) {
    if (!c.headless) {
#ifdef GYROLLA_HAS_WINDOW
        engine::WindowOptions w;
        w.width = c.width;
        w.height = c.height;
        w.exactSize = c.sizeGiven;
        w.fullscreen = c.fullscreen;
        w.mute = c.mute;
        // The cameras' and menus' layouts cover phones from 3:4 to 9:19.5.
        w.widestAspect = clGameDefs::cSCREEN_ASPECT_WIDEST;
        w.narrowestAspect = clGameDefs::cSCREEN_ASPECT_NARROWEST;
        engine::Texture icon;
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (engine::Platform::readFile(resources / "Icons" / "gyrolla-256.png", bytes, why) &&
            engine::Texture::decode(bytes, icon, why))
            w.icon = &icon;
        else
            engine::logWarning("gyrolla: no window icon: " + why);
        return engine::createSdlBackend(w, error);
#else
        (void)resources;
        error = "this build has no window; run with --headless";
        return nullptr;
#endif
    }
    engine::HeadlessOptions h;
    h.width = c.width;
    h.height = c.height;
    if (c.dt) h.dt = *c.dt;
    if (c.startTicks) h.startTicks = *c.startTicks;
    if (!c.screenshotFile.empty()) {
        // A headless picture is drawn for real, off screen, or not at all.
#ifdef GYROLLA_HAS_WINDOW
        pictures = engine::createOffscreenRenderer(c.width, c.height, error);
#else
        error = "this build has no renderer";
#endif
        if (!pictures) {
            error = "--screenshot with --headless draws with the software OpenGL driver (EGL), "
                    "which is not available: " +
                    error;
            return nullptr;
        }
        h.pictures = pictures.get();
    }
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

// One launch of the game with the options of `c`; answers the exit code.
int runGame(CommandLine c, const char* aArgv0) {
    std::string error;
    // A replay plays in a fresh folder holding the files it recorded, with the options it was made
    // with, so that it reproduces the play wherever it runs.
    const std::string replayPath = !c.verifyFile.empty() ? c.verifyFile : c.replayFile;
    std::optional<ReplayFolder> replayFolder;
    if (!replayPath.empty()) {
        engine::RecordingHeader header;
        if (!engine::readRecordingHeader(replayPath, header, error))
            return fail("gyrolla: bad recording: " + error, 2);
        if (!applyRecordingHeader(header, c, error)) return fail("gyrolla: " + error, 2);
        if (c.saveDir.empty()) {
            replayFolder.emplace();
            c.saveDir = replayFolder->path().string();
        }
        if (!writeRecordedFiles(header, c.saveDir, error)) return fail("gyrolla: " + error);
    }

    engine::RuntimeOptions options;
    options.resources = findResources(c.resources, executablePath(aArgv0), GYROLLA_RESOURCE_DIR);
    if (options.resources.empty())
        return fail("gyrolla: no resource folder at \"" +
                    (c.resources.empty() ? std::string(GYROLLA_RESOURCE_DIR) : c.resources) +
                    "\" nor beside the executable (see --resources)");
    options.saveFolder = c.saveDir;
    options.platform = c.platform;
    options.mute = c.mute;
    options.seed = c.seed;
    options.simulate = c.simulate;

    std::unique_ptr<engine::FrameRenderer> pictures; // outlives the backend that draws with it
    auto backend = makeBackend(c, options.resources, pictures, error);
    if (!backend)
        return fail(c.headless ? "gyrolla: " + error : "gyrolla: cannot open a window: " + error);

    engine::Runtime runtime(*backend, options);
    if (!runtime.ok()) return fail("gyrolla: cannot start");
    engine::log(std::string("gyrolla ") + GYROLLA_VERSION + " on the " + backend->name() +
                " backend, acting as " + engine::platformName(c.platform) + ", resources from " +
                options.resources.string() + ", saving to " +
                runtime.platform().saveFolder().string());

    engine::RunOptions run;
    run.maxFrames = c.frames;
    run.replayPath = replayPath;
    if (replayPath.empty()) {
        // Every launch is recorded, so that each leaderboard entry can keep the play that made it.
        run.recordHeader = captureRecordingHeader(c, runtime.platform().saveFolder());
        run.recordPath = c.recordFile;
        if (run.recordPath.empty()) {
            const auto folder = runtime.platform().saveFolder() / cLEADERBOARD_REPLAYS;
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            run.recordPath = (folder / "session.rec").string();
        }
        clLocalLeaderboard::sRecording = run.recordPath;
        // A player's new entries are verified in the background; headless runs (tests,
        // simulations) leave it to an explicit --verify.
        std::error_code ec;
        if (!c.headless)
            clLocalLeaderboard::sVerifier = std::filesystem::read_symlink("/proc/self/exe", ec);
    }
    if (!startGame(runtime, c.autoplay, c.dev, c.noAds))
        return fail("gyrolla: the game could not start");

    engine::InputScript script;
    if (!c.inputFile.empty() && !engine::InputScript::load(c.inputFile, script))
        return fail("gyrolla: bad --input", 2);

    engine::Texture screenshot;
    run.script = c.inputFile.empty() ? nullptr : &script;
    std::unique_ptr<Monkey> monkey;
    if (c.monkey) {
        if (run.script) return fail("gyrolla: --monkey plays instead of --input, not with it", 2);
        monkey = std::make_unique<Monkey>(*c.monkey, c.width, c.height);
        run.script = &monkey->script();
    }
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
    if (monkey) {
        run.afterFrame = [&monkey, next = std::move(run.afterFrame)](engine::Runtime& rt) {
            if (next) next(rt);
            monkey->afterFrame(rt);
        };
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

// Replays a leaderboard entry's recording headless and checks the score it makes against the
// entry; a match is written beside the recording for the leaderboard to show.
int verify(CommandLine c, const char* aArgv0) {
    std::int32_t score = 0;
    std::int64_t frame = 0;
    std::string digest;
    const std::filesystem::path proof = c.verifyFile;
    const Verdict checked = checkProofFile(proof, score, frame, digest);
    if (!checked.ok) {
        std::printf("%s\n", checked.line.c_str());
        return 1;
    }
    c.headless = true;
    c.mute = true;
    c.frames = -1;
    c.saveDir.clear();
    c.inputFile.clear();
    c.screenshotFile.clear();
    c.monkey.reset(); // the recording holds every event it played
    clLocalLeaderboard::sReports.clear();
    engine::LogCapture::instance().setEcho(false);
    if (const int code = runGame(c, aArgv0); code != 0) return code;
    const clLocalLeaderboard::stReport* made = nullptr;
    for (const auto& r : clLocalLeaderboard::sReports)
        if (r.pFrame == frame) made = &r;
    const std::string name = proof.filename().string();
    if (!made) {
        std::printf("ERROR: verify: %s: the replay ended no run at frame %lld (the entry says %d "
                    "points there): refused\n",
                    name.c_str(), static_cast<long long>(frame), score);
        return 1;
    }
    if (made->pScore != score) {
        std::printf("ERROR: verify: %s: the replay makes %d points, the entry says %d: refused\n",
                    name.c_str(), made->pScore, score);
        return 1;
    }
    std::printf("verify: %s: the replay makes %d points at frame %lld, as the entry says: "
                "verified\n",
                name.c_str(), made->pScore, static_cast<long long>(frame));
    const std::string line =
        digest + " " + std::to_string(score) + " " + std::to_string(frame) + "\n";
    std::string error;
    if (!engine::Platform::writeFile(proof.parent_path() / mVerifiedFileName(name),
                                     std::vector<std::uint8_t>(line.begin(), line.end()), error))
        engine::logError("gyrolla: verify: " + error);
    return 0;
}

int main(int argc, char** argv) {
    // Past a file-size limit a write should fail and take the save's error path, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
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
    if (!c.verifyFile.empty()) return verify(c, argv[0]);
    return runGame(c, argv[0]);
}
