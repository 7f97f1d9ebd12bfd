#pragma once
// The traffic: road vehicles that drive straight along four one-way lanes crossing the loop, at a
// constant speed, and switch themselves off past the lane's end. A vehicle swallows the turrets'
// shots that hit it (so it shields the ball) and plays its motor loop while it is near the centre
// of the play field. The ball handles its own contact with vehicles; a vehicle never reacts to it.
//
// [SECTION] Lanes        the lane table and the kick-start
// [SECTION] Driving      one frame along the lane, the end-of-lane switch-off
// [SECTION] Contacts     shots that hit the vehicle
// [SECTION] Motor sound  the window around the centre in which the loop plays
// [SECTION] Wobble       the impact wobble of the model
#include <array>
#include <cstdint>

#include "core/clMonoBase.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class SceneObject;
} // namespace engine

class clEnemy : public clMonoBase {
public:
    // One lane: where a vehicle enters, where it leaves, and the heading that turns the model's
    // nose (local -z) onto the direction of travel.
    struct stNode {
        engine::Vec3 pStart;
        engine::Vec3 pEnd;  // only its coordinate along the direction of travel counts
        float pAngle;       // heading in degrees about the vertical axis
        std::int32_t pAxis; // the coordinate that moves: 0 for x, 2 for z
        float pSign;        // +1 when that coordinate grows along the way, -1 when it shrinks
    };
    // The motor loop of one vehicle; pID and pDistance come from the template.
    struct stSound {
        bool pEnabled = false;  // the vehicle is inside the sound window
        std::int32_t pID = 0;   // sound index of the motor loop
        std::int32_t pIdx = -1; // sound id of the playing loop, -1 when none
        float pDistance = 0;    // half-width of the window along the lane; 0: never heard
    };
    // A short sideways rock of the model; nothing in this game starts it.
    struct stImpact {
        bool pEnabled = false;
        float pTime = 0;        // seconds into the current phase
        std::int32_t pCtrl = 0; // phase 1 tilt, 2 hold, 3 back, 4 rest
    };

    // The point the motor window (and the loudness) is measured from.
    static constexpr engine::Vec3 cAUDIO_CENTER_POSITION{20.0f, 0.0f, -4.0f};
    // Where the motor falls silent on each side of the centre, handed to the sound manager.
    static constexpr std::array<float, 4> cAUDIO_DISTANCE_NODES{20.0f, 20.0f, 20.0f, 20.0f};
    // clang-format off
    static constexpr std::array<stNode, 4> cNODES{{
        {{ 80.0f, 0,  -1.6f}, {-25.0f, 0,   1.6f},  90.0f, 0, -1.0f}, // 0: to -x, off past x < -25
        {{ 23.6f, 0, -45.0f}, { 23.6f, 0,  50.0f}, 180.0f, 2, +1.0f}, // 1: to +z, off past z > 50
        {{-25.0f, 0,  -8.3f}, { 80.0f, 0,  -8.3f}, 270.0f, 0, +1.0f}, // 2: to +x, off past x > 80
        {{ 16.5f, 0,  70.0f}, { 16.5f, 0, -45.0f},   0.0f, 2, -1.0f}, // 3: to -z, off past z < -45
    }};
    // clang-format on
    static_assert(cNODES.size() == 4);

    // [SECTION] Operations the kinds build on
    // Places the vehicle as if it had driven for aTime seconds already; no clamp at the lane end.
    void mKickStartPosition(float aTime);
    // Reads the model's paint ("_MainColor" of the first material of pMesh's renderer).
    void mGetMeshColor();
    // One frame of driving by pDeltaTime; past the lane's end the vehicle switches itself off.
    void mMove();
    // A shot that touched the vehicle: a hit effect, the hit sound, and the shot goes.
    void mHitByProjectile(engine::Collider& aOther);
    // One frame of the impact wobble.
    void mImpact();
    // One frame of the motor window: the loop starts on entering it and stops on leaving it.
    void mSoundEngine();

    // [SECTION] Hooks
    // Called just before the vehicle switches itself off at its lane's end.
    virtual void mDisabled();
    // Vehicles report nothing to the mission system.
    virtual void mMissionSystemAnalise();
    void readTemplate(engine::TemplateReader& r) override;

    // [SECTION] Data
    std::int32_t pNodeIdx = 0;                // lane 0..3
    engine::Color pColor{1.0f};               // the model's paint, read at object start
    float pSpeed = 0;                         // world units per second
    stSound pEngineSound;                     // motor loop state
    stImpact pImpact;                         // wobble state
    engine::Ref<engine::SceneObject> pMesh;   // the visual model, a child; set on the template
    engine::Ref<engine::SceneObject> pShadow; // the ground shadow, a child; set on the template

private:
    // The lane of pNodeIdx, or null for a number that is no lane.
    const stNode* mLane() const;
    // The moving coordinate measured along the direction of travel (grows as the vehicle drives).
    float mAlong(const stNode& aLane) const;
};
