#pragma once
// The render world: every camera, light and renderer in the scene, and the step that has the
// backend's renderer draw them (step 6): cameras in depth order, each followed by the after-render
// hooks of its object's components.
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScreenRead.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/Scene.h"

namespace engine {

class Render;
struct GuiDraw;
class Gui;

// What a backend draws with. The headless one keeps count and draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    // One camera's view (into its target texture when it has one).
    virtual void drawCamera(Camera& camera, Render& world) = 0;
    // The GUI layer over the frame, in the order given.
    virtual void drawGui(Gui& gui) = 0;
    // Copies a rectangle of what has been drawn so far (pixels from the bottom left) into the
    // texture at (destX, destY). False when nothing can be read.
    virtual bool readScreen(const RectInt& region, Texture& into, int destX, int destY) = 0;
    // Asks for the same rectangle without waiting for it: the pixels are taken as drawn so far,
    // their rows come later (see ScreenRead). What `read` held before is released first. False,
    // the read empty, when nothing can be read.
    virtual bool beginScreenRead(const RectInt& region, ScreenRead& read) = 0;
    // Through ScreenRead, for the reads this renderer left waiting: gives the read its rows if
    // they have arrived, or, with `wait`, once they have.
    virtual void pollScreenRead(ScreenRead& read, bool wait) {
        (void)read;
        (void)wait;
    }
    // Through ScreenRead: the read is done with what this renderer holds for it.
    virtual void releaseScreenRead(ScreenRead& read) { (void)read; }
    // Draw calls made in the last complete frame.
    virtual int drawCalls() const = 0;
};

// One kind of component the render world keeps, as a scene system of its own: the scene tells
// each list of exactly the components it kept, so a removal needs no trial of every kind.
template <class T>
class ComponentList : public SceneSystem {
public:
    const std::vector<T*>& items() const { return items_; }
    bool componentAdded(Component& c) override {
        auto* item = dynamic_cast<T*>(&c);
        if (item) items_.push_back(item);
        return item != nullptr;
    }
    void componentRemoved(Component& c) override { std::erase(items_, static_cast<T*>(&c)); }

private:
    std::vector<T*> items_;
};

class Render : public SceneSystem {
public:
    explicit Render(Scene& scene) : scene_(scene) { wantingDraws_.reserve(256); }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }

    // Ambient light, added to every lit surface.
    Color ambient{0.42f, 0.42f, 0.48f, 1.0f};

    const std::vector<Camera*>& cameras() const { return cameras_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }
    const std::vector<MeshRenderer*>& meshes() const { return meshes_.items(); }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_.items(); }
    const std::vector<TextMesh*>& texts() const { return texts_.items(); }
    const std::vector<ParticleSystem*>& particles() const { return particles_; }
    // The lists of the other kinds, each a system for the scene to add after this one.
    std::vector<SceneSystem*> lists() {
        return {&cameras_, &lights_, &meshes_, &sprites_, &texts_};
    }
    // The first active light: the sun. Null when there is none.
    Light* sun() const;
    // Cameras that draw this frame, lowest depth first.
    void activeCameras(std::vector<Camera*>& out) const;

    // Reads a rectangle of the screen drawn so far; see Renderer::readScreen.
    bool readScreen(const RectInt& region, Texture& into, int destX, int destY);
    // Asks for a rectangle of the screen drawn so far, to be copied out later; see
    // Renderer::beginScreenRead.
    bool beginScreenRead(const RectInt& region, ScreenRead& read);

    bool componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void renderStep() override;
    // A particle system used some of its draws made ahead (see ParticleSystem::prepareAhead):
    // listed to be topped up a few a frame, from the next frame on.
    void particleDrawsUsed(ParticleSystem& system, bool list);
    // Off for a simulation: cameras run their after-render hooks, but nothing is drawn (and
    // particle systems make no particles).
    void setDrawing(bool on);

private:
    Scene& scene_;
    bool drawing_ = true;
    Renderer* renderer_ = nullptr;
    ComponentList<Camera> cameras_;
    ComponentList<Light> lights_;
    ComponentList<MeshRenderer> meshes_;
    ComponentList<SpriteRenderer> sprites_;
    ComponentList<TextMesh> texts_;
    std::vector<ParticleSystem*> particles_; // kept here: shown or not, and topped up
    std::vector<Camera*> drawOrder_;         // reused every frame
    std::vector<ParticleSystem*> wantingDraws_;
    std::int64_t drawsUsedFrame_ = -1; // the last frame a burst used draws made ahead
};

} // namespace engine
