#pragma once
// A test bench: a scene on the headless backend with its own temporary save folder, a fixed frame
// time and a scripted input timeline. Run N frames, or until a condition holds.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"

namespace engine {

struct HarnessOptions {
    double dt = 1.0 / 60.0;
    int width = 768;
    int height = 1024;
    PlatformKind platform = PlatformKind::Desktop;
    std::filesystem::path resources; // empty: the game's resource folder
    std::uint32_t seed = 12345;
    bool simulate = false; // no drawing, no GUI pass
    // Registers the component types of the code under test, before anything is built.
    std::function<void(ComponentRegistry&)> registerComponents;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    Runtime& runtime() { return *runtime_; }
    Scene& scene() { return runtime_->scene(); }
    HeadlessBackend& backend() { return backend_; }
    const std::filesystem::path& saveFolder() const { return saveFolder_; }

    // Input by unscaled time since the start, in the input script's format.
    void script(std::string_view text);
    // An event delivered with the next frame.
    void queue(const InputEvent& e) { backend_.queue(e); }

    void runFrames(int count);
    // Runs until the condition holds (checked after each frame); false if it did not within the
    // limit.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 10000);
    void frame();

    static std::filesystem::path defaultResources();

private:
    std::filesystem::path saveFolder_;
    HeadlessBackend backend_;
    std::unique_ptr<Runtime> runtime_;
    InputScript script_;
    FrameInput in_;
};

} // namespace engine
