#pragma once
// Everything the engine is, wired together: the scene, its systems, the asset and template
// caches, the component registry and the platform, over one backend.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Assets.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/Templates.h"

namespace engine {

class Backend;

// Registers the engine's own component types under their template names.
void registerEngineComponents(ComponentRegistry& registry);

struct RuntimeOptions {
    std::filesystem::path resources;  // the resource folder
    std::filesystem::path saveFolder; // empty: the backend's default
    PlatformKind platform = PlatformKind::Desktop;
    bool mute = false;
    std::uint32_t seed = 12345; // of the shared random generator
    // The game without drawing and without the GUI pass: the same frames, the same state.
    bool simulate = false;
};

class Runtime {
public:
    Runtime(Backend& backend, const RuntimeOptions& options);
    ~Runtime();

    // One frame: downloads move on, then the scene's frame.
    void frame(const FrameInput& in);

    Scene& scene() { return *scene_; }
    Backend& backend() { return backend_; }
    Platform& platform() { return platform_; }
    Assets& assets() { return assets_; }
    Templates& templates() { return templates_; }
    ComponentRegistry& registry() { return registry_; }
    Physics& physics() { return *physics_; }
    Render& render() { return *render_; }
    Gui& gui() { return *gui_; }
    Audio& audio() { return *audio_; }
    bool ok() const { return ok_; }

private:
    Backend& backend_;
    ComponentRegistry registry_;
    Assets assets_;
    Templates templates_;
    Platform platform_;
    std::unique_ptr<Scene> scene_; // created first, destroyed first: its components use the systems
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Render> render_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<Audio> audio_;
    bool ok_ = true;
};

} // namespace engine
