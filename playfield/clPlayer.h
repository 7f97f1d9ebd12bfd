#pragma once
// The ball the player controls. It waits beside the loop while the main menu shows, hops onto the
// loop when a run starts, then circles it at one lap every 2 s while no finger is down and stands
// still while one is held. Every 2 s of movement is a point; gems are picked up; traffic and
// shots end the run. It publishes where it is and whether it moves in clGameData.pPlayer, which
// the enemies, turrets and gems read.
//
// [SECTION] clControlBox
// [SECTION] clPlayer
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/clMonoBase.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Input;
class Scene;
class SceneObject;
class Transform;
} // namespace engine

// [SECTION] clControlBox

// Turns the finger (or, on a desktop, a named button) into the press state of a control area.
class clControlBox {
public:
    enum class enControlType : std::int32_t { Null = 0, Keyboard = 1, Touch = 2 };
    enum class enControlButton : std::int32_t { Null = 0, Left = 1, Right = 2 };
    enum class enControlState : std::int32_t { Null = 0, Down = 1, Press = 2, Up = 3 };
    struct stControlTouch {
        engine::Rect pLeft; // pixels, origin at the bottom left
    };

    // The desktop button behind each control.
    static constexpr std::array<const char*, 3> cCONTROL_NAME{"", "Fire1", "Jump"};
    // The top sixth of the screen is left to the HUD's buttons.
    static constexpr float cTOUCH_HEIGHT_DIVISOR = 1.2f;

    // Measures the screen now; mMeasure again when it changes size.
    explicit clControlBox(engine::Scene& aScene);
    void mMeasure(const engine::Scene& aScene);

    void mEnabled(bool aEnable) { pEnabled = aEnable; }
    // Went down this frame, is held, went up this frame; always false while disabled.
    bool mIsControlDown(enControlButton aID) const;
    bool mIsControlPress(enControlButton aID) const;
    bool mIsControlUp(enControlButton aID) const;

    enControlType pType = enControlType::Null;
    stControlTouch pTouch;
    bool pEnabled = false;

private:
    bool mIsControl(enControlButton aID, enControlState aState) const;
    bool mKeyboard(enControlButton aID, enControlState aState) const;
    bool mTouch(enControlButton aID, enControlState aState) const;

    const engine::Input* pInput; // the scene's, which outlives the ball
};

// [SECTION] clPlayer

class clPlayer : public engine::Component, public clTriggerReceiver {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Idle = 1, Start = 2, Process = 3 };
    enum class enStartCtrl : std::int32_t { Null = 0, Jump = 1, Move = 2 };

    struct stStart {
        enStartCtrl pCtrl = enStartCtrl::Null;
        float pTime = 0; // seconds in the current phase
    };
    struct stGyro {
        bool pEnabled = false;
        float pAngle = 0; // degrees about the sphere's local z
        float pSpeed = 0; // degrees per second
    };
    struct stJump {
        bool pEnabled = false;
        float pForce = 0; // vertical speed of the sphere
    };

    // [SECTION] Constants
    static constexpr bool cINVINCIBLE = false; // for playtesting the traffic patterns
    // Not what the start jump uses: that is cJUMP_FORCE under cJUMP_GRAVITY.
    static constexpr float cSPEED_JUMP = 20.0f;
    static constexpr float cGRAVITY = -39.24f;
    static constexpr float cGYRO_SPEED_RUN = 1260.0f;
    static constexpr float cGYRO_SPEED_JUMP = 180.0f;
    static constexpr float cJUMP_FORCE = 14.5f;
    static constexpr float cJUMP_GRAVITY = -58.86f;
    static constexpr float cJUMP_FLOOR = 0.771f;       // the sphere's local height at rest
    static constexpr float cSTART_JUMP_TIME = 0.3f;    // standing beside the loop before the hop
    static constexpr float cSTART_MOVE_RATE = 2.0f;    // the hop onto the loop takes 1 / 2 s
    static constexpr float cROTATE_SPEED = 180.0f;     // degrees per second: one lap every 2 s
    static constexpr float cPOINTS_TIME = 2.0f;        // seconds of movement per point
    static constexpr float cPOINTS_TIME_START = 0.25f; // so the first point comes after 1.75 s
    static constexpr const char* cMATERIAL_PATH = "Materials/Players/matPlayer_";
    // Local place and Euler rotation of the mesh: beside the loop, and on it.
    static constexpr engine::Vec3 cIDLE_POS{8.95f, 0.42f, 8.93f};
    static constexpr engine::Vec3 cIDLE_ROT{0.0f, 0.0f, 0.0f};
    static constexpr engine::Vec3 cRUN_POS{0.0f, 0.0f, 8.0f};
    static constexpr engine::Vec3 cRUN_ROT{0.0f, 0.0f, 0.0f};

    struct stColor32 {
        std::uint8_t r, g, b, a;
    };
    // The colour of the ball's hit burst, by ball.
    // clang-format off
    static constexpr std::array<stColor32, 56> cPARTICLE_PLAYER_COLOR{{
        {0, 204, 255, 255}, {93, 251, 157, 255}, {255, 100, 0, 255}, {117, 77, 255, 255},     // 0-3
        {252, 65, 88, 255}, {0, 0, 0, 255}, {0, 204, 255, 255}, {93, 251, 157, 255},          // 4-7
        {255, 100, 0, 255}, {117, 77, 255, 255}, {252, 65, 88, 255}, {0, 204, 255, 255},      // 8-11
        {93, 251, 157, 255}, {255, 100, 0, 255}, {117, 77, 255, 255}, {252, 65, 88, 255},     // 12-15
        {255, 255, 255, 255}, {147, 253, 190, 255}, {255, 100, 0, 255}, {117, 77, 255, 255},  // 16-19
        {253, 102, 120, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},                 // 20-23
        {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},                       // 24-27
        {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},                       // 28-31
        {0, 204, 255, 255}, {252, 65, 88, 255}, {93, 251, 157, 255}, {255, 100, 0, 255},      // 32-35
        {117, 77, 255, 255}, {0, 204, 255, 255}, {0, 204, 255, 255}, {93, 251, 157, 255},     // 36-39
        {255, 100, 0, 255}, {117, 77, 255, 255}, {230, 230, 230, 255}, {252, 65, 88, 255},    // 40-43
        {0, 204, 255, 255}, {93, 251, 157, 255}, {255, 100, 0, 255}, {117, 77, 255, 255},     // 44-47
        {0, 0, 0, 255}, {252, 65, 88, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},       // 48-51
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, // 52-55
    }};
    // clang-format on
    static_assert(cPARTICLE_PLAYER_COLOR.size() == 56, "one colour per ball in the shop");
    // Below this brightness (0..1) a burst colour is drawn over the scene rather than added to it.
    static constexpr float cDARK_BURST = 0.25f;

    // [SECTION] Operations
    // The run begins: the hop onto the loop, then the player's control.
    void mEnabled();
    // The player left the run from the pause screen: it ends as a hit would (without the crash's
    // sound), so its score counts. Nothing before the run starts or after it ended.
    void mQuitRun();
    // The tutorial's scripted stop and release, as a finger would.
    void mTouchDown();
    void mTouchUp();
    // A trigger contact of the ball, handed over by its clTriggerHit.
    void mTriggerEnter(engine::Collider& aOther) override;
    // The sphere wears ball aIndex; the other two wear the profile's ball and the next one.
    void mAssignMaterials(std::int32_t aIndex);
    void mAssignMaterials();
    void mAssignMaterialsNext();
    // An effect from "Particles/PAR_" + aParticle in the ball's colour: in world space under the
    // playfield's particle folder, or (aLocal) moving with the ball under its own folder.
    void mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition, bool aLocal);

    // [SECTION] Read-only views (state summary, tests)
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    const stStart& mStartState() const { return pStart; }
    const stGyro& mGyroState() const { return pGyro; }
    const stJump& mJumpState() const { return pJump; }
    std::int32_t mID() const { return pID; }
    float mAngle() const { return pAngle; }
    float mPointsTime() const { return pPointsTime; }
    const clControlBox* mControlBox() const { return pControlBox.get(); }
    engine::SceneObject* mMesh() const;
    engine::SceneObject* mBall() const;
    engine::Collider* mCollider() const;

    // [SECTION] Hooks
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onScreenResize() override;
    void onDestroy() override;

private:
    // [SECTION] Steps
    void mStart();
    void mControls();
    void mRotate();
    void mPoints();
    void mJump();
    void mGyro();
    void mHit();
    void mGameOver();
    void mSetColliderEnabled(bool aEnabled);
    engine::Transform* mMeshTransform() const;
    engine::Transform* mBallTransform() const;

    // [SECTION] Data
    bool pEnabled = false;                       // the frame step runs only while set
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;        // where the ball is in its life
    stStart pStart;                              // the hop onto the loop
    std::int32_t pID = 0;                        // the ball's shop index
    float pAngle = 0;                            // degrees about the vertical axis
    stGyro pGyro;                                // the sphere's spin
    stJump pJump;                                // the sphere's hop
    engine::Transform* pTransform = nullptr;     // own transform, lives as long as this
    std::unique_ptr<clControlBox> pControlBox;   // made at object start
    float pPointsTime = 0;                       // seconds towards the next point
    engine::Ref<engine::SceneObject> pParticles; // folder of attached effects (template)
    engine::Ref<engine::Collider> pCollider;     // the ball's box trigger (template)
    engine::Ref<engine::SceneObject> pMesh;      // the visible model, placed on the loop (template)
    engine::Ref<engine::SceneObject> pBall;      // the sphere that spins and hops (template)
    engine::Ref<engine::SceneObject> pShadow;    // (template)

    // The ball that owns the "clPlayer" state summary section.
    static inline engine::Ref<clPlayer> pSummaryOwner;
};
