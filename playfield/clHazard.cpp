// Index of this file:
// [SECTION] Routes
// [SECTION] Release
// [SECTION] Frame step
// [SECTION] Driving
// [SECTION] Aiming and firing
// [SECTION] State summary
#include "playfield/clHazard.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "playfield/clAssetManager.h"
#include "sound/clSoundManager.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clHazardKind::enPrgCtrl, {{clHazardKind::enPrgCtrl::Null, "Null"},
    {clHazardKind::enPrgCtrl::Move, "Move"}, {clHazardKind::enPrgCtrl::Transition, "Transition"},
    {clHazardKind::enPrgCtrl::Action, "Action"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clHazardKind::enStopCtrl, {{clHazardKind::enStopCtrl::Null, "Null"},
    {clHazardKind::enStopCtrl::In, "In"}, {clHazardKind::enStopCtrl::Idle, "Idle"},
    {clHazardKind::enStopCtrl::Hunt, "Hunt"}, {clHazardKind::enStopCtrl::Out, "Out"}})
// clang-format on

namespace {
// The same key registers and removes the section, so onCreate and onDestroy must both use it.
constexpr const char* cSUMMARY_SECTION = "clHazard";

// Every turret that exists, pooled or in play; the summary lists the ones in play.
std::vector<clHazardKind*>& mInstances() {
    // Built on first call, so it exists before any turret registers. The pointers don't own their
    // turrets: onCreate adds them and onDestroy takes them out.
    static std::vector<clHazardKind*> instances;
    return instances;
}

// Normalised linear interpolation along the shorter way round.
engine::Quat mNlerp(const engine::Quat& aFrom, const engine::Quat& aTo, float aT) {
    // A long frame can push the aim step past 1; the clamp then lands on the target instead of
    // overshooting it.
    const float t = std::clamp(aT, 0.0f, 1.0f);
    // q and -q are the same rotation, and a negative dot product means the blend would go the long
    // way. Flipping the sign also keeps the sum of two unit quaternions well away from zero
    // length, so it can be normalised.
    const engine::Quat to = glm::dot(aFrom, aTo) < 0.0f ? -aTo : aTo;
    return glm::normalize(aFrom * (1.0f - t) + to * t);
}

// The rotation that looks from aFrom at aAt; a point on top of aFrom gives no direction at all.
engine::Quat mLookAt(const engine::Vec3& aFrom, const engine::Vec3& aAt) {
    const engine::Vec3 d = aAt - aFrom;
    const float length = glm::length(d);
    // Dividing by a length near zero could give NaNs, which would persist because each aim blend
    // starts from the previous result.
    return engine::lookRotation(length > 1e-5f ? d / length : engine::Vec3(0.0f));
}
} // namespace

// [SECTION] Routes

const clHazard::stNode* clHazard::mRoute() const {
    // Tested while still signed, since a negative index cast to size_t would become a huge one.
    // Callers treat null as nothing to do.
    if (pNodeIdx < 0 || pNodeIdx >= static_cast<std::int32_t>(cNODES.size())) return nullptr;
    return &cNODES[static_cast<std::size_t>(pNodeIdx)];
}

// Adds to the current position, so the start point, pNodeIdx and pSpeed must be set first. At
// speed 10, half a second moves the turret 5 units along its entry heading. A head start beyond
// the stop point is corrected by the first mMove, which snaps the turret back.
void clHazard::mKickStartPosition(float aTime) {
    const stNode* route = mRoute();
    if (!route) return;
    const stDirection in = mDirection(route->pStart.pAngle);
    engine::Vec3 p = transform().position();
    p[in.pAxis] += in.pSign * pSpeed * aTime;
    transform().setPosition(p);
}

void clHazard::mTriggerEnter(engine::Transform&) {}

void clHazard::mMissionSystemAnalise() {}

// [SECTION] Release

void clHazardKind::mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                             float aSpeed, float aStartTime) {
    // Rejected before any field is written, so a bad route number leaves the turret's previous
    // state as it was.
    if (aNodeIdx < 0 || aNodeIdx >= static_cast<std::int32_t>(cNODES.size())) {
        engine::logError("clHazard_" + std::string(1, static_cast<char>('A' + pKind)) +
                         "::mDefaults -> there is no route " + std::to_string(aNodeIdx));
        return;
    }
    pID = aID;
    pType = aType;
    pNodeIdx = aNodeIdx;
    pSpeed = aSpeed;
    const stNode& route = cNODES[static_cast<std::size_t>(aNodeIdx)];
    transform().setPosition(route.pStart.pPosition);
    transform().setRotation(engine::quatFromEuler({0.0f, route.pStart.pAngle, 0.0f}));
    mKickStartPosition(aStartTime);
    pQuickStop.pCtrl = enStopCtrl::In;
    pQuickStop.pTime = 0;
    pIdleTime = 0;
    pPlayerStopTime = 0;
    // Seeded after the head start, so aiming blends from the entry heading and not from wherever
    // the last trip left the weapon.
    pWeapon.pPosition = transform().position();
    pWeapon.pRotation = transform().rotation();
    // Cleared at release and set by the shot, which limits a turret to one shot per trip.
    pWeapon.pFire = false;
    pPrgCtrl = enPrgCtrl::Move;
    pEnabled = true;
}

// [SECTION] Frame step

void clHazardKind::onFrame() {
    mWarmUp();
    // Unlike the vehicles, turrets don't wait for pTransit; only a pause or a missing release
    // holds them.
    if (!pEnabled || clGameData::pPaused) return;
    pDeltaTime = scene().time().deltaTime();
    switch (pPrgCtrl) {
    case enPrgCtrl::Null:
    case enPrgCtrl::Transition:
        break;
    case enPrgCtrl::Move:
        mMove();
        break;
    case enPrgCtrl::Action:
        // The weapon turns first, so a shot fired by mAction uses this frame's aim.
        mWeapon();
        mAction();
        break;
    }
}

// [SECTION] Driving

void clHazardKind::mDrive(float aAngle) {
    const stDirection d = mDirection(aAngle);
    engine::Vec3 p = transform().position();
    p[d.pAxis] += d.pSign * pSpeed * pDeltaTime;
    transform().setPosition(p);
}

// A turret that lands exactly on its stop or end point has not passed it yet.
void clHazardKind::mMove() {
    const stNode* route = mRoute();
    if (!route) return;
    switch (pQuickStop.pCtrl) {
    case enStopCtrl::Null:
    case enStopCtrl::Hunt:
        break;
    case enStopCtrl::In: {
        mDrive(route->pStart.pAngle);
        const stDirection in = mDirection(route->pStart.pAngle);
        // Multiplying both sides by the sign lets one test serve both directions. Driving towards
        // -x with the stop at x = 10, a turret at 9.8 has passed it (-9.8 > -10), while one at
        // exactly 10 has not.
        if (in.pSign * transform().position()[in.pAxis] >
            in.pSign * route->pStop.pPosition[in.pAxis])
            mAnalise();
        break;
    }
    case enStopCtrl::Idle:
        pQuickStop.pTime += pDeltaTime;
        if (pQuickStop.pTime > cIDLE_TIME) mOut();
        break;
    case enStopCtrl::Out: {
        mDrive(route->pEnd.pAngle);
        const stDirection off = mDirection(route->pEnd.pAngle);
        if (off.pSign * transform().position()[off.pAxis] >
            off.pSign * route->pEnd.pPosition[off.pAxis])
            object().setActive(false);
        break;
    }
    }
}

// Removes the overshoot of the last driving step and sets the heading at once, so every later
// phase begins exactly on the stop point.
void clHazardKind::mSnapToStop(float aAngle) {
    const stNode* route = mRoute();
    if (!route) return;
    transform().setPosition(route->pStop.pPosition);
    transform().setRotation(engine::quatFromEuler({0.0f, aAngle, 0.0f}));
}

void clHazardKind::mAnalise() {
    const stNode* route = mRoute();
    if (!route) return;
    // With the player killed or a Special pattern running, the turret waits out the idle time and
    // drives off without aiming.
    if (clGameData::pPlayer.pKilled ||
        clGameData::pPatternType == clGameData::enPatternType::Special) {
        mIdle();
        return;
    }
    mSnapToStop(route->pStop.pAngle);
    // pQuickStop.pCtrl stays at In; leaving Move is what keeps mMove from driving on.
    pPrgCtrl = enPrgCtrl::Action;
}

void clHazardKind::mIdle() {
    const stNode* route = mRoute();
    if (!route) return;
    mSnapToStop(route->pStop.pAngle);
    pQuickStop.pCtrl = enStopCtrl::Idle;
    pQuickStop.pTime = 0;
    pPrgCtrl = enPrgCtrl::Move;
}

void clHazardKind::mOut() {
    const stNode* route = mRoute();
    if (!route) return;
    mSnapToStop(route->pEnd.pAngle);
    pQuickStop.pCtrl = enStopCtrl::Out;
    pQuickStop.pTime = 0;
    // Needed when coming from Action: without it onFrame would keep calling mAction and the turret
    // would never drive away.
    pPrgCtrl = enPrgCtrl::Move;
}

// [SECTION] Aiming and firing

void clHazardKind::mWeapon() {
    const engine::Vec3 p = transform().position();
    pWeapon.pPosition = {p.x, cWEAPON_HEIGHT, p.z};
    // Each frame closes only a fraction of the remaining turn: a product of 0.1 blends a tenth of
    // the way to the player, so the weapon trails a moving ball.
    pWeapon.pRotation =
        mNlerp(pWeapon.pRotation, mLookAt(pWeapon.pPosition, clGameData::pPlayer.pPosition),
               cAIM_FACTOR * pDeltaTime);
}

// The stop timer only runs while the turret aims, so a ball that stood still before the turret
// arrived has to stand still for another half second before the shot comes.
void clHazardKind::mAction() {
    // Counts the whole stay in Action and is not reset by a shot, so cTIME_OUT bounds how long the
    // turret remains.
    pIdleTime += pDeltaTime;
    transform().setRotation(mNlerp(transform().rotation(),
                                   mLookAt(transform().position(), clGameData::pPlayer.pPosition),
                                   cAIM_FACTOR * pDeltaTime));
    if (!clGameData::pPlayer.pMove)
        pPlayerStopTime += pDeltaTime;
    else
        pPlayerStopTime = 0;
    // Checked before firing, so the frame that reaches the time-out drives off without a shot.
    if (clGameData::pPlayer.pKilled || pIdleTime >= cTIME_OUT) {
        mOut();
        return;
    }
    // The stop timer keeps its value while the run isn't running, so a long standstill can bring
    // the shot as soon as it is.
    if (!clGameData::pGame.pRunning || pPlayerStopTime <= cPLAYER_STOP_TIME) return;
    pPlayerStopTime = 0;
    if (pWeapon.pFire) return;
    mCreateProjectile(clGameDefs::cGAME_ELEMENT_PROJECTILE, clProjectileDefs::cPROJECTILE_A,
                      pWeapon.pPosition, pWeapon.pRotation);
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_PISTOL);
    pWeapon.pFire = true;
}

void clHazardKind::mCreateProjectile(std::int32_t aType, std::int32_t aID,
                                     const engine::Vec3& aPosition, const engine::Quat& aRotation) {
    clAssetManager* pools = clGameRefs::pAssetManager.get();
    if (!pools) {
        engine::logError("clHazard::mCreateProjectile -> no asset manager, no shot released");
        return;
    }
    // No handle is passed between these calls, so their order matters: pick the asset, confirm
    // there is one, place it, then start it.
    pools->mCreateAsset(aType, aID);
    if (!pools->mGetAsset()) return; // the pools have said why
    pools->mSetAssetProperties(aType, aID, aPosition, aRotation);
    pools->mSetAssetDefaults(aType, aID);
}

// [SECTION] State summary

void clHazardKind::onCreate() {
    clHazard::onCreate();
    std::vector<clHazardKind*>& all = mInstances();
    // Tested before this turret is added, so only the first one registers. The callback captures
    // nothing and reads the list when called, so it also covers turrets created later.
    if (all.empty()) {
        engine::StateSummary::instance().add(cSUMMARY_SECTION, [](nlohmann::json& j) {
            nlohmann::json active = nlohmann::json::array();
            for (const clHazardKind* h : mInstances()) {
                // Both tests are needed: driving off deactivates the object but leaves pEnabled
                // set, and a turret not yet released has pEnabled unset.
                if (!h->object().activeSelf() || !h->pEnabled) continue;
                const engine::Vec3 p = h->transform().position();
                active.push_back(
                    {{"name", h->object().name()},
                     {"pID", h->pID},
                     {"pNodeIdx", h->pNodeIdx},
                     {"pPrgCtrl", h->pPrgCtrl},
                     {"pQuickStop",
                      {{"pCtrl", h->pQuickStop.pCtrl}, {"pTime", h->pQuickStop.pTime}}},
                     {"pPosition", {p.x, p.y, p.z}},
                     {"pIdleTime", h->pIdleTime},
                     {"pPlayerStopTime", h->pPlayerStopTime},
                     {"pWeapon", {{"pFire", h->pWeapon.pFire}}}});
            }
            j["pActive"] = std::move(active);
        });
    }
    all.push_back(this);
}

void clHazardKind::onDestroy() {
    std::vector<clHazardKind*>& all = mInstances();
    // A pointer left behind would make the summary read a destroyed turret. When the last one goes
    // the section goes too, and the next onCreate registers it again.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (all.empty()) engine::StateSummary::instance().remove(cSUMMARY_SECTION);
}
