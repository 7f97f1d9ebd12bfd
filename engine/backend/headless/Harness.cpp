/*
 * Runs the game runtime on a headless backend for tests, each harness with its own temporary save
 * folder. The constructor builds folder, backend and runtime in that order, and frame then feeds
 * scripted input through them one step at a time.
 */
#include "engine/backend/headless/Harness.h"

#include <atomic>
#include <unistd.h>

#ifndef GYROLLA_RESOURCE_DIR
#define GYROLLA_RESOURCE_DIR "resources"
#endif

namespace engine {

namespace {
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("gyrolla-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // The process id and counter keep live harnesses apart; this clears what an earlier process
    // with the same id may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

HeadlessOptions headless(const HarnessOptions& o, const std::filesystem::path& save) {
    HeadlessOptions h;
    h.dt = o.dt;
    h.width = o.width;
    h.height = o.height;
    h.saveFolder = save;
    return h;
}
} // namespace

std::filesystem::path Harness::defaultResources() {
    return GYROLLA_RESOURCE_DIR;
}

// The backend's options read saveFolder_, so that member must be initialised before backend_.
Harness::Harness(HarnessOptions options)
    : saveFolder_(freshFolder()), backend_(headless(options, saveFolder_)) {
    RuntimeOptions r;
    r.resources = options.resources.empty() ? defaultResources() : options.resources;
    r.saveFolder = saveFolder_;
    r.platform = options.platform;
    r.seed = options.seed;
    r.simulate = options.simulate;
    runtime_ = std::make_unique<Runtime>(backend_, r);
    // A test's shared pictures stay in its own folder, never among the user's.
    runtime_->platform().setPicturesFolder(saveFolder_ / "Pictures");
    if (options.registerComponents) options.registerComponents(runtime_->registry());
    in_.events.reserve(64);
}

Harness::~Harness() {
    // The runtime goes first, as it uses both the backend and the folder. The error code form
    // keeps a failed removal from throwing out of the destructor.
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(saveFolder_, ec);
}

void Harness::script(std::string_view text) {
    InputScript more = InputScript::parse(text, "harness script");
    for (const auto& e : more.events()) script_.add(e.time, e.event);
}

void Harness::frame() {
    in_.events.clear();
    backend_.beginFrame(in_);
    // The scene clock has not taken this step yet, so dt from beginFrame is added: at 1.00 with a
    // step of 0.02, the script is asked for time 1.02.
    script_.take(scene().time().unscaledTime() + in_.dt, in_.events);
    runtime_->frame(in_);
    backend_.endFrame();
}

void Harness::runFrames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

bool Harness::runUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested after each frame, never before the first, so a maxFrames of 0
    // returns false untested.
    for (int i = 0; i < maxFrames; ++i) {
        frame();
        if (condition()) return true;
    }
    return false;
}

} // namespace engine
