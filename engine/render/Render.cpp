#include "engine/render/Render.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

bool Render::componentAdded(Component& c) {
    auto* particles = dynamic_cast<ParticleSystem*>(&c);
    if (!particles) return false;
    particles_.push_back(particles);
    particles->setShown(drawing_);
    return true;
}

void Render::setDrawing(bool on) {
    drawing_ = on;
    for (ParticleSystem* p : particles_) p->setShown(on);
}

void Render::componentRemoved(Component& c) {
    // The scene tells only of what componentAdded kept: particle systems.
    auto* particles = static_cast<ParticleSystem*>(&c);
    std::erase(particles_, particles);
    std::erase(wantingDraws_, particles);
}

void Render::particleDrawsUsed(ParticleSystem& system, bool list) {
    drawsUsedFrame_ = scene_.time().frameCount();
    if (list) wantingDraws_.push_back(&system);
}

Light* Render::sun() const {
    for (Light* l : lights())
        if (!l->destroying() && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Render::activeCameras(std::vector<Camera*>& out) const {
    for (Camera* c : cameras())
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
