#include "engine/render/Render.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
template <class T>
bool track(std::vector<T*>& list, Component& c, bool add) {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) return false;
    if (add)
        list.push_back(t);
    else
        std::erase(list, t);
    return true;
}
} // namespace

// The kinds are unrelated classes: a component is at most one of them.
bool Render::componentAdded(Component& c) {
    if (track(particles_, c, true)) {
        particles_.back()->setShown(drawing_);
        return true;
    }
    return track(texts_, c, true) || track(sprites_, c, true) || track(meshes_, c, true) ||
           track(lights_, c, true) || track(cameras_, c, true);
}

void Render::setDrawing(bool on) {
    drawing_ = on;
    for (ParticleSystem* p : particles_) p->setShown(on);
}

void Render::componentRemoved(Component& c) {
    if (track(particles_, c, false)) {
        std::erase(wantingDraws_, static_cast<ParticleSystem*>(&c));
        return;
    }
    (void)(track(texts_, c, false) || track(sprites_, c, false) || track(meshes_, c, false) ||
           track(lights_, c, false) || track(cameras_, c, false));
}

void Render::particleDrawsUsed(ParticleSystem& system, bool list) {
    drawsUsedFrame_ = scene_.time().frameCount();
    if (list) wantingDraws_.push_back(&system);
}

Light* Render::sun() const {
    for (Light* l : lights_)
        if (!l->destroying() && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Render::activeCameras(std::vector<Camera*>& out) const {
    for (Camera* c : cameras_)
        if (!c->destroying() && c->isActiveAndEnabled()) out.push_back(c);
    // Stable on equal depths: creation order decides.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j)
            std::swap(out[j], out[j - 1]);
}

bool Render::readScreen(const RectInt& region, Texture& into, int destX, int destY) {
    return renderer_ && renderer_->readScreen(region, into, destX, destY);
}

bool Render::beginScreenRead(const RectInt& region, ScreenRead& read) {
    if (renderer_) return renderer_->beginScreenRead(region, read);
    read.release();
    return false;
}

void Render::renderStep() {
    drawOrder_.clear();
    activeCameras(drawOrder_);
    for (Camera* camera : drawOrder_) {
        Ref<Camera> alive(camera);
        if (renderer_ && drawing_) renderer_->drawCamera(*camera, *this);
        if (!alive) continue;
        const auto& list = camera->object().components();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i]->destroying() && list[i]->isActiveAndEnabled())
                list[i]->onAfterRender(*camera);
    }
    // After a burst its effect draws the chance of the next one, a few particles a frame and
    // not in the frame of a burst, so that no frame pays for a whole burst at once.
    constexpr int kParticleDrawsPerFrame = 4;
    int budget = drawsUsedFrame_ == scene_.time().frameCount() ? 0 : kParticleDrawsPerFrame;
    while (budget > 0 && !wantingDraws_.empty()) {
        ParticleSystem* system = wantingDraws_.front();
        budget -= system->prepareAhead(budget);
        if (budget > 0) wantingDraws_.erase(wantingDraws_.begin()); // full, or not shown
    }
}

} // namespace engine
