#pragma once
// The base of every pooled actor on the play field (enemies, hazards, gems, projectiles): its
// identity, its enabled flag, the one-frame warm-up while the game loads, the set-up overloads that
// the asset pools call on release, and the particle effects it fires and ends.
#include <cstdint>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class SceneObject;
class Transform;
} // namespace engine

// Whatever a trigger forwarding component hands its contacts to: the actors and the ball.
class clTriggerReceiver {
public:
    virtual ~clTriggerReceiver() = default;
    virtual void mTriggerEnter(engine::Collider& aOther) = 0;
};

class clMonoBase : public engine::Component, public clTriggerReceiver {
public:
    // [SECTION] Set-up by the asset pools; each actor class overrides the ones it is released by
    virtual void mDefaults(std::int32_t aType, std::int32_t aID);
    virtual void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition);
    virtual void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                           std::int32_t aNodeIdx);
    virtual void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                           const engine::Quat& aRotation);
    virtual void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                           float aSpeed, float aStartTime);
    virtual void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                           std::int32_t aNodeIdx);
    virtual void mReset();
    void mTriggerEnter(engine::Collider& aOther) override;

    // [SECTION] Shared by every actor
    void mEnabled(bool aEnabled) { pEnabled = aEnabled; }
    // The first thing of every actor's frame step: while loading, it switches the actor off after
    // its first frame, so that its rendering and physics were set up behind the loading screen.
    void mWarmUp();
    // An effect from "Particles/PAR_" + aParticle: in world space under the playfield's particle
    // folder, or (aLocal) moving with the actor under its own particle folder.
    void mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition, bool aLocal);
    void mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                       const engine::Quat& aRotation, bool aLocal);
    // Ends the attached effects named exactly aParticle; looping ones may run out by themselves.
    void mKillParticle(std::string_view aParticle, bool aImmediately);
    void mKillAllParticles(bool aImmediately);
    // The actor's own particle folder, or null.
    engine::Transform* mParticleFolder() const;

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& r) override;
    // Actor classes that override it call the base first.
    void onCreate() override;

    // [SECTION] Data
    // Set once by the loader at hand-over: from then on no actor warms up.
    static inline bool pWarmUpDone = false;

    std::int32_t pID = 0;                        // the actor's id within its type
    std::int32_t pType = 0;                      // element type code (clGameDefs)
    engine::Ref<engine::SceneObject> pParticles; // folder of attached effects, or empty
    bool pWarmUp = false;                        // this actor has warmed up
    bool pEnabled = false;                       // in play; the frame step does nothing else
    std::int32_t pIndex = 0;                     // slot index given by a set-up (gems)
    engine::Transform* pTransform = nullptr;     // own transform, lives as long as this
    float pDeltaTime = 0;                        // frame time of the current step

private:
    // Fires the effect; aRotation null keeps the template's rotation.
    void mFire(std::string_view aParticle, const engine::Vec3& aPosition,
               const engine::Quat* aRotation, bool aLocal);
    void mKill(engine::SceneObject& aEffect, bool aImmediately);
};

// On the ball's trigger collider object: hands every trigger contact to the receiver on pParent.
class clTriggerHit : public engine::Component {
public:
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onTriggerEnter(engine::Collider& aOther) override;

    engine::Ref<engine::SceneObject> pParent; // the object whose receiver gets the contacts

private:
    clTriggerReceiver* mReceiver() const;
};
