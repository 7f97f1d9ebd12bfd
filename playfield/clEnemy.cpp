#include "playfield/clEnemy.h"

#include <algorithm>

#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"
#include "playfield/clActorDefs.h"
#include "sound/clSoundManager.h"

namespace {
// The wobble tilts the model this far about its forward axis.
constexpr float cIMPACT_ANGLE = 10.0f;
constexpr float cIMPACT_TILT_TIME = 0.1f;
constexpr float cIMPACT_HOLD_TIME = 0.1f;
constexpr float cIMPACT_BACK_TIME = 0.2f;

float mSmoothStep(float aT) {
    const float t = std::clamp(aT, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

// [SECTION] Hooks

void clEnemy::readTemplate(engine::TemplateReader& r) {
    // keys: pParticles (see clMonoBase), pMesh, pShadow ("@Path" of the model and the shadow),
    //       pEngineSound { pEnabled (false), pID (0), pIdx (-1), pDistance (0) }
    clMonoBase::readTemplate(r);
    pMesh = r.object("pMesh");
    pShadow = r.object("pShadow");
    engine::TemplateReader sound = r.record("pEngineSound");
    pEngineSound.pEnabled = sound.flag("pEnabled", false);
    pEngineSound.pID = sound.integer("pID", 0);
    pEngineSound.pIdx = sound.integer("pIdx", -1);
    pEngineSound.pDistance = sound.number("pDistance", 0);
}

void clEnemy::mDisabled() {}

void clEnemy::mMissionSystemAnalise() {}

// [SECTION] Lanes

const clEnemy::stNode* clEnemy::mLane() const {
    if (pNodeIdx < 0 || pNodeIdx >= static_cast<std::int32_t>(cNODES.size())) return nullptr;
    return &cNODES[static_cast<std::size_t>(pNodeIdx)];
}

float clEnemy::mAlong(const stNode& aLane) const {
    return aLane.pSign * transform().position()[aLane.pAxis];
}

void clEnemy::mKickStartPosition(float aTime) {
    const stNode* lane = mLane();
    if (!lane) return;
    engine::Vec3 p = transform().position();
    p[lane->pAxis] += lane->pSign * pSpeed * aTime;
    transform().setPosition(p);
}

void clEnemy::mGetMeshColor() {
    if (!pMesh) return;
    const auto* renderer = pMesh->getComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materialCount() == 0) return;
    if (const engine::Material* paint = renderer->drawnMaterial(0))
        pColor = paint->color("_MainColor");
}

// [SECTION] Driving

void clEnemy::mMove() {
    const stNode* lane = mLane();
    if (!lane) return;
    engine::Vec3 p = transform().position();
    p[lane->pAxis] += lane->pSign * pSpeed * pDeltaTime;
    transform().setPosition(p);
    // A vehicle that lands exactly on the end is still on its lane.
    if (mAlong(*lane) > lane->pSign * lane->pEnd[lane->pAxis]) {
        mDisabled();
        object().setActive(false);
    }
}

// [SECTION] Contacts

void clEnemy::mHitByProjectile(engine::Collider& aOther) {
    engine::SceneObject& shot = aOther.object();
    const auto& projectile = clProjectileDefs::cTYPES_DEF()[clProjectileDefs::cPROJECTILE_A];
    if (shot.name() != projectile.pName) return;
    mFireParticle(clGameDefs::cPARTICLE_PROJECTILE_HIT, shot.transform().position(), false);
    if (clSoundManager* sound = clGameRefs::pSoundManager.get()) {
        // Shots hitting in quick succession make one sound, not a pile of them.
        if (!sound->mIsSoundPlaying(clGameDefs::cSOUND_BULLET_HIT))
            sound->mPlaySound(clGameDefs::cSOUND_BULLET_HIT);
    }
    shot.setActive(false);
}

// [SECTION] Motor sound

// The window is [centre - w, centre + w) measured along the direction of travel: a vehicle is
// heard from the moment it reaches the near edge and falls silent on reaching the far one. Both
// edges flip with the direction, which is why a vehicle driving towards -x already hears the
// loop at x = c.x + w while one driving towards +x has left the window there.
void clEnemy::mSoundEngine() {
    const stNode* lane = mLane();
    if (!lane) return;
    const float along = mAlong(*lane);
    const float centre = lane->pSign * cAUDIO_CENTER_POSITION[lane->pAxis];
    const float w = pEngineSound.pDistance;
    clSoundManager* sound = clGameRefs::pSoundManager.get();

    if (pEngineSound.pEnabled) {
        if (along < centre + w) return;
        pEngineSound.pEnabled = false;
        if (pEngineSound.pIdx >= 0) {
            if (sound) sound->mStopSound(pEngineSound.pID, pEngineSound.pIdx);
            pEngineSound.pIdx = -1;
        }
    }
    if (!pEngineSound.pEnabled && along >= centre - w && along < centre + w) {
        pEngineSound.pEnabled = true;
        if (sound) {
            const clSoundManager::stSpatial spatial(
                true, pNodeIdx, engine::Ref<engine::SceneObject>(&object()), cAUDIO_DISTANCE_NODES);
            sound->mPlaySound(pEngineSound.pID, true, 1.0f, spatial, pEngineSound.pIdx);
        }
    }
}

// [SECTION] Wobble

// Only vehicles on the lanes along z rock; the model tilts about its own forward axis, holds,
// and settles back twice as slowly as it went.
void clEnemy::mImpact() {
    if (!pImpact.pEnabled || (pNodeIdx != 1 && pNodeIdx != 3)) return;
    auto tilt = [this](float aAngle) {
        if (pMesh) pMesh->transform().setLocalRotation(engine::angleAxis(aAngle, {0, 0, 1}));
    };
    switch (pImpact.pCtrl) {
    case 1: {
        pImpact.pTime += pDeltaTime;
        const float t = pImpact.pTime / cIMPACT_TILT_TIME;
        tilt(mSmoothStep(t) * cIMPACT_ANGLE);
        if (t >= 1.0f) {
            pImpact.pCtrl = 2;
            pImpact.pTime -= cIMPACT_TILT_TIME;
        }
        break;
    }
    case 2:
        pImpact.pTime += pDeltaTime;
        if (pImpact.pTime >= cIMPACT_HOLD_TIME) {
            pImpact.pCtrl = 3;
            pImpact.pTime -= cIMPACT_HOLD_TIME;
        }
        break;
    case 3: {
        pImpact.pTime += pDeltaTime;
        const float t = pImpact.pTime / cIMPACT_BACK_TIME;
        tilt((1.0f - mSmoothStep(t)) * cIMPACT_ANGLE);
        if (t >= 1.0f) {
            pImpact.pTime = 0;
            pImpact.pCtrl = 4;
        }
        break;
    }
    default:
        break; // at rest
    }
}
