#include "presentation/clEffectPool.h"

#include "core/clGameDefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/Templates.h"
#include "presentation/clAutoDestructParticleSystem.h"

namespace {
// A new instance notes where its template put it and where it comes back to; null when it is not
// an effect that removes itself (and so never comes back).
clAutoDestructParticleSystem* Adopt(engine::SceneObject& aEffect, std::string_view aPath) {
    auto* fx = aEffect.getComponent<clAutoDestructParticleSystem>();
    if (!fx) return nullptr;
    fx->pooledPath = std::string(aPath);
    const engine::Transform& t = aEffect.transform();
    fx->pooledPosition = t.localPosition();
    fx->pooledRotation = t.localRotation();
    fx->pooledScale = t.localScale();
    return fx;
}
} // namespace

clEffectPool::tEntries& clEffectPool::Entries() {
    static tEntries entries;
    return entries;
}

engine::Ref<engine::SceneObject> clEffectPool::Acquire(engine::Scene& aScene,
                                                       std::string_view aPath) {
    auto it = Entries().find(aPath);
    if (it != Entries().end()) {
        auto& waiting = it->second.pWaiting;
        while (!waiting.empty()) {
            engine::Ref<engine::SceneObject> effect = waiting.back();
            waiting.pop_back();
            // Gone with a reset, or left over from another scene (tests build several).
            if (!effect || &effect->scene() != &aScene) continue;
            // Placed as its template placed it, not where and under whom it last fired.
            if (auto* fx = effect->getComponent<clAutoDestructParticleSystem>()) {
                engine::Transform& t = effect->transform();
                t.setParent(nullptr, false);
                t.setLocalPosition(fx->pooledPosition);
                t.setLocalRotation(fx->pooledRotation);
                t.setLocalScale(fx->pooledScale);
                effect->setActive(true);
                fx->Restart();
            } else {
                effect->setActive(true);
            }
            return effect;
        }
    }
    engine::Ref<engine::SceneObject> effect = aScene.templates().instantiate(aScene, aPath);
    if (!effect) return effect;
    if (auto* fx = Adopt(*effect, aPath)) {
        // Room for this effect's return, made now rather than in the frame it comes back.
        Entries()[fx->pooledPath].pWaiting.reserve(16);
    }
    return effect;
}

const std::string& clEffectPool::Path(std::string_view aEffect) {
    static std::string path; // its room is made once
    path.assign(clGameDefs::cPREFAB_PARTICLE_PATH);
    path.append(aEffect);
    return path;
}

engine::Ref<engine::SceneObject> clEffectPool::Fire(engine::Scene& aScene,
                                                    std::string_view aEffect) {
    engine::Ref<engine::SceneObject> effect = Acquire(aScene, Path(aEffect));
    if (effect && effect->name() != aEffect) effect->setName(std::string(aEffect));
    return effect;
}

bool clEffectPool::Release(engine::SceneObject& aEffect) {
    auto* fx = aEffect.getComponent<clAutoDestructParticleSystem>();
    if (!fx || fx->pooledPath.empty()) return false;
    aEffect.setActive(false);
    aEffect.transform().setParent(nullptr, false);
    Entries()[fx->pooledPath].pWaiting.emplace_back(&aEffect);
    return true;
}

void clEffectPool::Warm(engine::Scene& aScene, std::string_view aPath, std::size_t aCount) {
    const std::size_t waiting = Waiting(aScene, aPath);
    if (waiting >= aCount) return;
    std::vector<engine::Ref<engine::SceneObject>> built;
    built.reserve(aCount - waiting);
    for (std::size_t i = waiting; i < aCount; ++i) {
        engine::Ref<engine::SceneObject> effect = aScene.templates().instantiate(aScene, aPath);
        if (!effect) return; // the template's own error line says why
        if (!Adopt(*effect, aPath)) {
            aScene.destroy(*effect); // not an effect that comes back: nothing to keep
            return;
        }
        built.push_back(effect);
    }
    auto& list = Entries()[std::string(aPath)].pWaiting;
    list.reserve(list.size() + built.size() + 16);
    for (const auto& effect : built) Release(*effect);
}

std::size_t clEffectPool::Waiting(const engine::Scene& aScene, std::string_view aPath) {
    auto it = Entries().find(aPath);
    if (it == Entries().end()) return 0;
    std::size_t n = 0;
    for (const auto& effect : it->second.pWaiting)
        if (effect && &effect->scene() == &aScene && !effect->activeSelf()) ++n;
    return n;
}
