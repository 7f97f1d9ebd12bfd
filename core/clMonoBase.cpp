#include "core/clMonoBase.h"

#include <string>

#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "playfield/clPlayfield.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "presentation/clEffectPool.h"

// [SECTION] Set-up: nothing in the base, each actor class fills in the ones it uses

void clMonoBase::mDefaults(std::int32_t, std::int32_t) {}
void clMonoBase::mDefaults(std::int32_t, std::int32_t, const engine::Vec3&) {}
void clMonoBase::mDefaults(std::int32_t, std::int32_t, const engine::Vec3&, std::int32_t) {}
void clMonoBase::mDefaults(std::int32_t, std::int32_t, const engine::Vec3&, const engine::Quat&) {}
void clMonoBase::mDefaults(std::int32_t, std::int32_t, std::int32_t, float, float) {}
void clMonoBase::mDefaults(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void clMonoBase::mReset() {}
void clMonoBase::mTriggerEnter(engine::Collider&) {}

// [SECTION] Hooks

void clMonoBase::readTemplate(engine::TemplateReader& r) {
    // keys: pParticles ("@Path" of the actor's particle folder; none when absent)
    pParticles = r.object("pParticles");
}

void clMonoBase::onCreate() {
    pTransform = &transform();
}

// [SECTION] Warm-up

void clMonoBase::mWarmUp() {
    if (pWarmUpDone || pWarmUp) return;
    pWarmUp = true;
    object().setActive(false);
}

// [SECTION] Particles

engine::Transform* clMonoBase::mParticleFolder() const {
    return pParticles ? &pParticles->transform() : nullptr;
}

void clMonoBase::mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                               bool aLocal) {
    mFire(aParticle, aPosition, nullptr, aLocal);
}

void clMonoBase::mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                               const engine::Quat& aRotation, bool aLocal) {
    mFire(aParticle, aPosition, &aRotation, aLocal);
}

void clMonoBase::mFire(std::string_view aParticle, const engine::Vec3& aPosition,
                       const engine::Quat* aRotation, bool aLocal) {
    if (aParticle.empty()) return;
    // A finished effect of the same template is reused; a new one is built only when none waits.
    engine::Ref<engine::SceneObject> effect = clEffectPool::Fire(scene(), aParticle);
    if (!effect) return; // the template's own error line says why
    engine::Transform& t = effect->transform();
    if (!aLocal) {
        engine::Transform* folder =
            clGameRefs::pPlayfield
                ? clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE)
                : nullptr;
        t.setParent(folder, true);
        t.setPosition(aPosition);
        if (aRotation) t.setRotation(*aRotation);
    } else if (engine::Transform* folder = mParticleFolder()) {
        t.setParent(folder, true);
        t.setLocalPosition(aPosition);
        if (aRotation) t.setLocalRotation(*aRotation);
    }
    // A local effect of an actor without a folder stays where its template puts it.
}

void clMonoBase::mKill(engine::SceneObject& aEffect, bool aImmediately) {
    if (!aImmediately) {
        if (auto* ps = aEffect.getComponent<clAutoDestructParticleSystem>()) {
            ps->KillLoop();
            return;
        }
    }
    scene().destroy(aEffect);
}

void clMonoBase::mKillParticle(std::string_view aParticle, bool aImmediately) {
    engine::Transform* folder = mParticleFolder();
    if (!folder) return;
    // Destruction waits for the end of the frame, so the child list holds still meanwhile.
    for (engine::Transform* child : folder->children())
        if (child->object().name() == aParticle) mKill(child->object(), aImmediately);
}

void clMonoBase::mKillAllParticles(bool aImmediately) {
    engine::Transform* folder = mParticleFolder();
    if (!folder) return;
    for (std::size_t i = folder->childCount(); i-- > 0;)
        mKill(folder->child(i)->object(), aImmediately);
}

// [SECTION] clTriggerHit

void clTriggerHit::readTemplate(engine::TemplateReader& r) {
    // keys: pParent ("@Path" of the object whose component receives the contacts)
    pParent = r.object("pParent");
}

void clTriggerHit::onCreate() {
    if (!mReceiver())
        engine::logWarning("clTriggerHit on " + object().name() +
                           ": pParent has no contact receiver; contacts go nowhere");
}

clTriggerReceiver* clTriggerHit::mReceiver() const {
    if (!pParent) return nullptr;
    for (engine::Component* c : pParent->components())
        if (auto* receiver = dynamic_cast<clTriggerReceiver*>(c); receiver && !c->destroying())
            return receiver;
    return nullptr;
}

void clTriggerHit::onTriggerEnter(engine::Collider& aOther) {
    if (clTriggerReceiver* receiver = mReceiver()) receiver->mTriggerEnter(aOther);
}
