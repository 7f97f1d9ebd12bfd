#pragma once
// The gems: the run's currency. The dispenser places one at a time on sixteen spots around the
// loop; a gem pops out of the ground in a quarter of a second, spins, and waits until something
// touches it. The ball collects it, a vehicle smashes it; either way it frees its spot and goes
// back to its pool. Counting the gem for the player is the ball's business, not the gem's.
//
// [SECTION] clItem            the spot tables, shared by every gem kind and by the dispenser
// [SECTION] clItem_A          the one gem kind: pop-up, spin, contacts
// [SECTION] clItemTriggerHit  hands the collider object's contacts to the gem
#include <array>
#include <cstdint>

#include "core/clMonoBase.h"
#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Collider;
class SceneObject;
} // namespace engine

// [SECTION] clItem

class clItem : public clMonoBase {
public:
    // The heading of one spot seen from the loop centre.
    struct stNode {
        float pAngle; // degrees about the vertical axis
    };
    // A hover wobble; set at release, nothing in this game moves by it.
    struct stShake {
        float pAmount = 0;
        float pSpeed = 0;
    };
    // Where a gem is in its life, for the state summary.
    enum class enState : std::int32_t { Null = 0, Rise = 1, Wait = 2 };

    static constexpr std::int32_t cNODE_COUNT = 16;
    // clang-format off
    static constexpr std::array<stNode, cNODE_COUNT> cNODES{{
        {0.0f},   // spot 0, where the ball lands on the loop
        {22.5f},  // spot 1
        {45.0f},  // spot 2
        {67.5f},  // spot 3
        {90.0f},  // spot 4
        {112.5f}, // spot 5
        {135.0f}, // spot 6
        {157.5f}, // spot 7
        {180.0f}, // spot 8
        {202.5f}, // spot 9
        {225.0f}, // spot 10
        {247.5f}, // spot 11
        {270.0f}, // spot 12
        {292.5f}, // spot 13
        {315.0f}, // spot 14
        {337.5f}, // spot 15
    }};
    // Where a risen gem stands on each spot: 8 from the loop centre (19.8, -5) along the spot's
    // heading, to one decimal. The dispenser tests these for a clear spot; the rounded values are
    // the ones it tests, not the exact ones the gem reaches.
    static constexpr std::array<engine::Vec3, cNODE_COUNT> cNODES_POSITION{{
        {19.8f, 1.25f,   3.0f}, // spot 0
        {22.9f, 1.25f,   2.4f}, // spot 1
        {25.5f, 1.25f,   0.7f}, // spot 2
        {27.2f, 1.25f,  -1.9f}, // spot 3
        {27.8f, 1.25f,  -5.0f}, // spot 4
        {27.2f, 1.25f,  -8.1f}, // spot 5
        {25.5f, 1.25f, -10.7f}, // spot 6
        {22.9f, 1.25f, -12.4f}, // spot 7
        {19.8f, 1.25f, -13.0f}, // spot 8
        {16.7f, 1.25f, -12.4f}, // spot 9
        {14.1f, 1.25f, -10.7f}, // spot 10
        {12.4f, 1.25f,  -8.1f}, // spot 11
        {11.8f, 1.25f,  -5.0f}, // spot 12
        {12.4f, 1.25f,  -1.9f}, // spot 13
        {14.1f, 1.25f,   0.7f}, // spot 14
        {16.7f, 1.25f,   2.4f}, // spot 15
    }};
    // clang-format on
    static_assert(cNODES.size() == 16);
    static_assert(cNODES_POSITION.size() == 16);
    // The model stands this far out from the gem's root at the loop centre.
    static constexpr engine::Vec3 cMESH_POSITION{0.0f, 0.0f, 8.0f};

    // [SECTION] Reading
    virtual enState mState() const { return pEnabled ? enState::Wait : enState::Null; }
    // Where the gem is seen: its model's world position.
    engine::Vec3 mMeshPosition() const;
    // Where the gem's effects start: its particle folder, else its model.
    engine::Vec3 mParticlePosition() const;

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onDestroy() override;

    // [SECTION] Data
    std::int32_t pNodeIdx = 0;                  // spot 0-15
    float pAngle = 0;                           // spin in degrees, never wrapped
    stShake pShake;                             // hover parameters
    engine::Ref<engine::BoxCollider> pCollider; // the touchable trigger (template)
    engine::Ref<engine::SceneObject> pMesh;     // the model, a child placed on the spot (template)
    engine::Ref<engine::SceneObject> pShadow;   // the ground shadow (template)
};

// [SECTION] clItem_A

class clItem_A : public clItem {
public:
    // The pop-up out of the ground.
    struct stMove {
        bool pEnabled = false; // rising
        float pTime = 0;       // seconds since the pop-up began
    };

    // The loop centre, below ground: the root turns about it towards the spot.
    static constexpr engine::Vec3 cDEFAULT_POSITION{19.8f, -1.25f, -5.0f};
    // The pop-up lasts a quarter of a second ...
    static constexpr float cMOVE_RATE = 4.0f;
    // ... and the gem can be touched from halfway through it.
    static constexpr float cCOLLIDER_ON = 0.5f;
    // The root rises from -1.25 to +1.25.
    static constexpr float cRISE = 2.5f;
    // Half a turn a second.
    static constexpr float cSPIN_SPEED = 180.0f;
    // Smashed gems never sound quite alike.
    static constexpr float cSPLASH_PITCH_MIN = 0.9f;
    static constexpr float cSPLASH_PITCH_MAX = 1.1f;

    // [SECTION] Operations
    using clItem::mDefaults;
    // The release at slot aIndex (the dispenser's) on spot aNodeIdx.
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                   std::int32_t aNodeIdx) override;
    void mTriggerEnter(engine::Collider& aOther) override;
    // One frame of the pop-up: smooth, never past the top, touchable from one eighth of a second.
    void mMove();
    void mRotate();

    // [SECTION] Reading
    enState mState() const override;

    // [SECTION] Hooks
    void onFrame() override;

    // [SECTION] Data
    stMove pMove; // pop-up state

private:
    // The slot is free again and the gem goes back to its pool.
    void mDeactivate();

    // The frame in which this gem last ended: later contacts of that frame are ignored, even if
    // the dispenser has already handed the same instance out again.
    std::int64_t pEndedFrame = -1;
};

// [SECTION] clItemTriggerHit

// On the gem's collider object: hands every trigger contact to the gem on pParent.
class clItemTriggerHit : public engine::Component {
public:
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onTriggerEnter(engine::Collider& aOther) override;

    engine::Ref<clItem> pParent; // the gem (template)
};
