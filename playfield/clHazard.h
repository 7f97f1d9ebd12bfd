#pragma once
// The turrets: they drive in from the edge of the play field to a corner of the square around the
// loop, turn towards the ball and fire one shot at it if it has stood still for more than half a
// second; then they drive off. They punish holding the ball: a moving ball is never shot at. A
// turret reacts to no contact; what ends a run is its shot reaching the ball.
//
// The four kinds behave alike and share every constant; only their templates' looks differ.
//
// [SECTION] Routes    the named points, the route table and the kick-start
// [SECTION] Kinds     the state machine of every turret kind, one short class a kind
#include <array>
#include <cstdint>

#include "core/clMonoBase.h"
#include "engine/base/Math.h"
#include "playfield/clActorDefs.h"

namespace engine {
class Transform;
}

class clHazard : public clMonoBase {
public:
    enum class enStopCtrl : std::int32_t { Null = 0, In = 1, Idle = 2, Hunt = 3, Out = 4 };
    // A point of a route and the heading there (degrees about y: 0 faces +z, 90 faces +x).
    struct stEntry {
        engine::Vec3 pPosition;
        float pAngle;
    };
    // One route: in from pStart, a stop at a corner, off towards pEnd.
    struct stNode {
        stEntry pStart;
        stEntry pStop;
        stEntry pEnd;
    };
    // The driving phase.
    struct stQuickStop {
        bool pEnabled = false;
        enStopCtrl pCtrl = enStopCtrl::Null;
        float pTime = 0; // seconds in the current phase
    };

    // [SECTION] Routes
    // Entry and exit points at the edges of the play field.
    static constexpr engine::Vec3 cNODE_00{80.0f, 0.42f, 4.5f};
    static constexpr engine::Vec3 cNODE_01{80.0f, 0.42f, -14.0f};
    static constexpr engine::Vec3 cNODE_02{29.58f, 0.42f, -45.7f};
    static constexpr engine::Vec3 cNODE_03{10.97f, 0.42f, -45.7f};
    static constexpr engine::Vec3 cNODE_04{-25.0f, 0.42f, -14.0f};
    static constexpr engine::Vec3 cNODE_05{-25.0f, 0.42f, 4.5f};
    static constexpr engine::Vec3 cNODE_06{10.97f, 0.42f, 70.0f};
    static constexpr engine::Vec3 cNODE_07{29.58f, 0.42f, 70.0f};
    // The corners of the square around the loop, where turrets stop.
    static constexpr engine::Vec3 cNODE_AA{29.58f, 0.42f, 4.5f};
    static constexpr engine::Vec3 cNODE_BB{29.58f, 0.42f, -14.0f};
    static constexpr engine::Vec3 cNODE_CC{10.97f, 0.42f, -14.0f};
    static constexpr engine::Vec3 cNODE_DD{10.97f, 0.42f, 4.5f};

    // Even routes leave the way they came; odd ones turn off along the other side of the square.
    // clang-format off
    static constexpr std::array<stNode, 16> cNODES{{
        {{cNODE_00, 270}, {cNODE_AA, 236}, {cNODE_00,  90}}, // 0:  in -x, off +x
        {{cNODE_00, 270}, {cNODE_AA, 236}, {cNODE_07,   0}}, // 1:  in -x, off +z
        {{cNODE_01, 270}, {cNODE_BB, 310}, {cNODE_01,  90}}, // 2:  in -x, off +x
        {{cNODE_01, 270}, {cNODE_BB, 310}, {cNODE_02, 180}}, // 3:  in -x, off -z
        {{cNODE_02,   0}, {cNODE_BB, 310}, {cNODE_02, 180}}, // 4:  in +z, off -z
        {{cNODE_02,   0}, {cNODE_BB, 310}, {cNODE_01,  90}}, // 5:  in +z, off +x
        {{cNODE_03,   0}, {cNODE_CC,  43}, {cNODE_03, 180}}, // 6:  in +z, off -z
        {{cNODE_03,   0}, {cNODE_CC,  43}, {cNODE_04, 270}}, // 7:  in +z, off -x
        {{cNODE_04,  90}, {cNODE_CC,  43}, {cNODE_04, 270}}, // 8:  in +x, off -x
        {{cNODE_04,  90}, {cNODE_CC,  43}, {cNODE_03, 180}}, // 9:  in +x, off -z
        {{cNODE_05,  90}, {cNODE_DD, 135}, {cNODE_05, 270}}, // 10: in +x, off -x
        {{cNODE_05,  90}, {cNODE_DD, 135}, {cNODE_06,   0}}, // 11: in +x, off +z
        {{cNODE_06, 180}, {cNODE_DD, 135}, {cNODE_06,   0}}, // 12: in -z, off +z
        {{cNODE_06, 180}, {cNODE_DD, 135}, {cNODE_05, 270}}, // 13: in -z, off -x
        {{cNODE_07, 180}, {cNODE_AA, 236}, {cNODE_07,   0}}, // 14: in -z, off +z
        {{cNODE_07, 180}, {cNODE_AA, 236}, {cNODE_00,  90}}, // 15: in -z, off +x
    }};
    // clang-format on
    static_assert(cNODES.size() == 16);

    // The coordinate that a heading of a whole quarter turn moves, and which way it moves.
    struct stDirection {
        std::int32_t pAxis; // 0 for x, 2 for z
        float pSign;        // +1 when the coordinate grows
    };
    static constexpr stDirection mDirection(float aAngle) {
        const auto quarter = static_cast<std::int32_t>(aAngle / 90.0f) % 4;
        return quarter == 0   ? stDirection{2, 1.0f}
               : quarter == 1 ? stDirection{0, 1.0f}
               : quarter == 2 ? stDirection{2, -1.0f}
                              : stDirection{0, -1.0f};
    }

    // Advances along the drive-in direction as if the turret had driven for aTime already.
    void mKickStartPosition(float aTime);

    // [SECTION] Hooks
    // Neither is called in this game: a turret reacts to nothing and reports nothing.
    using clMonoBase::mTriggerEnter;
    virtual void mTriggerEnter(engine::Transform& aTransform);
    virtual void mMissionSystemAnalise();

    // [SECTION] Data
    std::int32_t pNodeIdx = 0; // route 0..15
    float pSpeed = 0;          // world units per second
    stQuickStop pQuickStop;    // driving phase

protected:
    // The route of pNodeIdx, or null for a number that is no route.
    const stNode* mRoute() const;
};

// The behaviour every turret kind shares; the kinds below only name it.
class clHazardKind : public clHazard {
public:
    enum class enPrgCtrl : std::int32_t { Null = 0, Move = 1, Transition = 2, Action = 3 };
    // The muzzle and its aim.
    struct stWeapon {
        engine::Vec3 pPosition{0.0f};
        engine::Quat pRotation = engine::kIdentityQuat;
        bool pFire = false; // the one shot of this trip has gone
    };

    // The longest a turret aims before it drives off.
    static constexpr float cTIME_OUT = 2.0f;
    // A ball held still longer than this is shot at.
    static constexpr float cPLAYER_STOP_TIME = 0.5f;
    // An arriving turret that may not aim waits this long at its corner.
    static constexpr float cIDLE_TIME = 0.5f;
    // The muzzle's height above the ground.
    static constexpr float cWEAPON_HEIGHT = 2.0f;
    // How fast the aim follows the ball: at up to 100 frames a second it is exact every step.
    static constexpr float cAIM_FACTOR = 100.0f;

    explicit clHazardKind(std::int32_t aKind) : pKind(aKind) {}

    // Release by the asset pools: route start and heading, the head start, then in play.
    using clMonoBase::mDefaults;
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx, float aSpeed,
                   float aStartTime) override;

    // [SECTION] Steps of the state machine
    void mMove();
    // At the corner: aim, or only pause when the ball is hit or the pattern does not shoot.
    void mAnalise();
    void mIdle();
    void mOut();
    void mWeapon();
    void mAction();
    // Releases a shot through the asset pools, placed at aPosition and aimed along aRotation.
    void mCreateProjectile(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                           const engine::Quat& aRotation);

    // [SECTION] Hooks
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    // [SECTION] Data
    const std::int32_t pKind;             // clHazardDefs::cHAZARD_A ... cHAZARD_D
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null; // program state
    stWeapon pWeapon;                     // muzzle, aim and the one shot
    float pIdleTime = 0;                  // seconds spent aiming this trip
    float pPlayerStopTime = 0;            // seconds the ball has stood still while aimed at

private:
    // Snaps onto the stop point with aAngle as heading.
    void mSnapToStop(float aAngle);
    // Moves pDeltaTime × pSpeed along the heading's direction.
    void mDrive(float aAngle);
};

// The kind K.
template <std::int32_t K>
class clHazardOf : public clHazardKind {
    static_assert(K >= 0 && K < clHazardDefs::cTYPE_COUNT);

public:
    clHazardOf() : clHazardKind(K) {}
};

class clHazard_A : public clHazardOf<clHazardDefs::cHAZARD_A> {};
class clHazard_B : public clHazardOf<clHazardDefs::cHAZARD_B> {};
class clHazard_C : public clHazardOf<clHazardDefs::cHAZARD_C> {};
class clHazard_D : public clHazardOf<clHazardDefs::cHAZARD_D> {};
