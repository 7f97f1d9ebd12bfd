#pragma once
// The turrets' shot: it flies straight along the way it was fired, from the muzzle towards where
// the ball was, and ends on the ground (with a spark and a sound), out of the game camera's view
// (silently), in a vehicle (which swallows it) or on the ball (which ends the run). It keeps flying
// while the game is paused: only the clock's own scale stops it.
#include <cstdint>

#include "core/clMonoBase.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
}

class clProjectile : public clMonoBase {
public:
    // The ball calls it when the shot touches it; shots report nothing to the mission system.
    virtual void mMissionSystemAnalise();

    std::int32_t pNodeIdx = 0;     // not used by any shot of this game
    std::int32_t pElementType = 0; // not used by any shot of this game
};

class clProjectile_A : public clProjectile {
public:
    // Flight speed, world units per second.
    static constexpr float cSPEED_MOVE = 40.0f;
    // Below this height the shot has reached the ground.
    static constexpr float cGROUND_HEIGHT = -0.5f;
    // The height the shadow is laid at; its template lifts the picture onto the ground.
    static constexpr float cSHADOW_HEIGHT = -0.17f;

    // Release by a turret through the pools, after they placed and aimed the shot.
    using clMonoBase::mDefaults;
    void mDefaults(std::int32_t aType, std::int32_t aID) override;
    void mMissionSystemAnalise() override;

    // [SECTION] Steps of the flight
    void mMove();
    void mShadow();

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    // [SECTION] Data
    engine::Vec3 pTarget{0.0f};               // not used by this kind
    engine::Ref<engine::SceneObject> pShadow; // the ground shadow, a child; set on the template

private:
    // The shot is inside the game camera's view; true when there is no game camera to ask.
    bool mInView(const engine::Vec3& aPosition) const;
};
