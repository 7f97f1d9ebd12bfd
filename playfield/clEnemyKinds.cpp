#include "playfield/clEnemyKinds.h"

#include <string>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/SceneObject.h"

void clEnemyKind::mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx,
                            float aSpeed, float aStartTime) {
    if (aNodeIdx < 0 || aNodeIdx >= static_cast<std::int32_t>(cNODES.size())) {
        engine::logError("clEnemy_" + std::string(1, static_cast<char>('A' + pKind)) +
                         "::mDefaults -> there is no lane " + std::to_string(aNodeIdx));
        return;
    }
    pID = aID;
    pType = aType;
    pNodeIdx = aNodeIdx;
    pSpeed = aSpeed;
    const stNode& lane = cNODES[static_cast<std::size_t>(aNodeIdx)];
    transform().setPosition(lane.pStart);
    transform().setRotation(engine::quatFromEuler({0.0f, lane.pAngle, 0.0f}));
    // Undoes a wobble that a switch-off cut short.
    if (pMesh) pMesh->transform().setLocalRotation(engine::kIdentityQuat);
    const stKind& kind = cKINDS[static_cast<std::size_t>(pKind)];
    if (kind.pPlaceShadow && pShadow) pShadow->transform().setLocalPosition(kind.pShadow);
    mKickStartPosition(aStartTime);
    pImpact.pEnabled = false;
    pImpact.pTime = 0;
    // A vehicle switched off inside its motor window (the reset after a run) would otherwise
    // still think its loop plays, and cross the centre silently on its next trip.
    pEngineSound.pEnabled = false;
    pEngineSound.pIdx = -1;
    pEnabled = true;
}

void clEnemyKind::onCreate() {
    clMonoBase::onCreate();
    mGetMeshColor();
}

void clEnemyKind::onFrame() {
    mWarmUp();
    if (!pEnabled) return;
    // Traffic waits for the run to let it move, and freezes (motor window too) during a pause.
    if (clGameData::pPaused || !clGameData::pGame.pTransit) return;
    pDeltaTime = scene().time().deltaTime();
    mMove();
    mImpact();
    mSoundEngine();
}

void clEnemyKind::onTriggerEnter(engine::Collider& aOther) {
    // The ball and the gems handle their own contacts with vehicles.
    if (aOther.object().compareTag(clGameDefs::cTAG_PROJECTILE)) mHitByProjectile(aOther);
}
