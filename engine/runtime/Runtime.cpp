/*
 * Builds the engine over one backend and drives it a frame at a time. The constructor fills the
 * registry, sets up the platform, then creates the scene and the systems that hold a reference to
 * it. The scene keeps plain pointers to those systems, calls them in each frame and tells them of
 * components removed, so they have to outlive it.
 */
#include "engine/runtime/Runtime.h"

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& r) {
    r.add<Camera>("Camera");
    r.add<Light>("Light");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<TextMesh>("TextMesh");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Animator>("Animator");
    r.add<VideoPlayer>("VideoPlayer");
    r.add<AudioSource>("AudioSource");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<BoxCollider2D>("BoxCollider2D");
}

Runtime::Runtime(Backend& backend, const RuntimeOptions& options)
    : backend_(backend), assets_(options.resources), templates_(assets_, registry_) {
    registerEngineComponents(registry_);
    platform_.setKind(options.platform);
    std::string error;
    const auto folder =
        options.saveFolder.empty() ? backend.defaultSaveFolder() : options.saveFolder;
    // A failure here does not stop construction: the rest is still wired up, and the caller learns
    // of it from ok().
    if (!platform_.setSaveFolder(folder, error)) {
        logError("Runtime: " + error);
        ok_ = false;
    }
    platform_.setLinkOpener([&backend](const std::string& url) { return backend.openLink(url); });

    scene_ = std::make_unique<Scene>();
    int width = 0, height = 0;
    backend.screenSize(width, height);
    scene_->setScreenSize(width, height);
    physics_ = std::make_unique<Physics>(*scene_);
    render_ = std::make_unique<Render>(*scene_);
    gui_ = std::make_unique<Gui>(*scene_);
    audio_ = std::make_unique<Audio>(*scene_);
    render_->setRenderer(&backend.renderer());
    gui_->setRenderer(&backend.renderer());
    audio_->setDevice(&backend.audio());
    audio_->setMuted(options.mute);
    // The order of these calls is the order in which the scene runs the systems within each
    // contact, render and GUI step.
    scene_->addSystem(*physics_);
    scene_->addSystem(*render_);
    for (SceneSystem* list : render_->lists()) scene_->addSystem(*list);
    scene_->addSystem(*audio_);
    scene_->addSystem(*gui_);
    scene_->attach(*physics_);
    scene_->attach(*render_);
    scene_->attach(*gui_);
    scene_->attach(*audio_);
    scene_->attach(platform_);
    scene_->attach(assets_);
    scene_->attach(templates_);
    scene_->random().setSeed(options.seed);
    render_->setDrawing(!options.simulate);
    // This skips only the components' onGui calls; the systems' guiStep still runs.
    scene_->setGuiPass(!options.simulate);
    scene_->input().setDeviceKind(options.platform == PlatformKind::Desktop ? backend.deviceKind()
                                                                            : DeviceKind::Handheld);
    gui_->setDefaultFont(assets_.exists(Assets::kDefaultFont, ".ttf") ? assets_.defaultFont()
                                                                      : nullptr);
}

Runtime::~Runtime() {
    // Members die in reverse order of declaration, which would take the systems before the scene,
    // while clearing the scene still calls their componentRemoved.
    scene_.reset();
}

void Runtime::frame(const FrameInput& in) {
    platform_.update();
    scene_->frame(in);
    // Read after the scene's frame, so a rate changed during it reaches the backend at once.
    backend_.setTargetFrameRate(scene_->time().targetFrameRate());
}

} // namespace engine
