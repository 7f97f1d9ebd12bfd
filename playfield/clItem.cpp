// Index of this file:
// [SECTION] State summary
// [SECTION] clItem
// [SECTION] clItem_A: set-up
// [SECTION] clItem_A: frame step
// [SECTION] clItem_A: contacts
// [SECTION] clItemTriggerHit
#include "playfield/clItem.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "playfield/clActorDefs.h"
#include "sound/clSoundManager.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clItem::enState, {{clItem::enState::Null, "Null"},
    {clItem::enState::Rise, "Rise"}, {clItem::enState::Wait, "Wait"}})
// clang-format on

// [SECTION] State summary

namespace {
constexpr const char* cSUMMARY_SECTION = "clItem";
const engine::Vec3 cUP{0.0f, 1.0f, 0.0f};

// Every gem alive, pooled or in play: the section exists while there is one. Grows only while the
// pools fill and when a pool grows, never in a steady frame.
std::vector<clItem*>& mLiveItems() {
    static std::vector<clItem*> items;
    return items;
}

void mDescribe(nlohmann::json& aSection) {
    nlohmann::json gems = nlohmann::json::array();
    for (const clItem* item : mLiveItems()) {
        if (!item->object().activeInHierarchy()) continue;
        const auto defs = clItemDefs::cTYPES_DEF();
        const bool known = item->pID >= 0 && item->pID < static_cast<std::int32_t>(defs.size());
        const engine::Vec3 p = item->mMeshPosition();
        gems.push_back({{"pName", item->object().name()},
                        {"kind", known ? defs[static_cast<std::size_t>(item->pID)].pName : "?"},
                        {"pID", item->pID},
                        {"state", item->mState()},
                        {"pIndex", item->pIndex},
                        {"pNodeIdx", item->pNodeIdx},
                        {"position", {p.x, p.y, p.z}},
                        {"pAngle", item->pAngle},
                        {"pCollider", item->pCollider && item->pCollider->enabled()}});
    }
    aSection["gems"] = std::move(gems);
}
} // namespace

// [SECTION] clItem

engine::Vec3 clItem::mMeshPosition() const {
    return pMesh ? pMesh->transform().position() : transform().position();
}

engine::Vec3 clItem::mParticlePosition() const {
    const engine::Transform* folder = mParticleFolder();
    return folder ? folder->position() : mMeshPosition();
}

void clItem::readTemplate(engine::TemplateReader& r) {
    // keys: pParticles (see clMonoBase), pCollider ("@Path#BoxCollider" of the touchable trigger),
    //       pMesh, pShadow ("@Path" of the model and of the ground shadow)
    clMonoBase::readTemplate(r);
    pCollider = r.component<engine::BoxCollider>("pCollider");
    pMesh = r.object("pMesh");
    pShadow = r.object("pShadow");
}

void clItem::onCreate() {
    clMonoBase::onCreate();
    if (!pCollider || !pMesh || !pShadow)
        engine::logWarning("clItem on " + object().name() +
                           ": pCollider, pMesh or pShadow is not set; the gem cannot play");
    std::vector<clItem*>& items = mLiveItems();
    items.push_back(this);
    if (items.size() == 1) engine::StateSummary::instance().add(cSUMMARY_SECTION, mDescribe);
}

void clItem::onDestroy() {
    std::vector<clItem*>& items = mLiveItems();
    std::erase(items, this);
    if (items.empty()) engine::StateSummary::instance().remove(cSUMMARY_SECTION);
}

// [SECTION] clItem_A: set-up

// The root sits at the loop centre turned towards the spot, so the model, 8 further out, stands
// on it; rising moves the root, turning leaves it alone.
void clItem_A::mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                         std::int32_t aNodeIdx) {
    if (aNodeIdx < 0 || aNodeIdx >= cNODE_COUNT) {
        engine::logWarning("clItem_A::mDefaults -> no gem spot " + std::to_string(aNodeIdx) +
                           ", using spot 0");
        aNodeIdx = 0;
    }
    pID = aID;
    pType = aType;
    pIndex = aIndex;
    pNodeIdx = aNodeIdx;
    pAngle = 0;
    pShake = {0.1f, 10.0f};

    transform().setPosition(cDEFAULT_POSITION);
    transform().setRotation(
        engine::angleAxis(cNODES[static_cast<std::size_t>(pNodeIdx)].pAngle, cUP));
    if (pMesh) {
        pMesh->transform().setLocalPosition(cMESH_POSITION);
        pMesh->transform().setRotation(engine::kIdentityQuat);
    }
    if (pCollider) pCollider->setEnabled(false);
    if (pShadow) pShadow->transform().setRotation(engine::kIdentityQuat);

    pMove = {true, 0.0f};
    pEnabled = true;

    mFireParticle(clGameDefs::cPARTICLE_SPAWN_GEM, mParticlePosition(), false);
}

clItem::enState clItem_A::mState() const {
    if (!pEnabled) return enState::Null;
    return pMove.pEnabled ? enState::Rise : enState::Wait;
}

// [SECTION] clItem_A: frame step

void clItem_A::onFrame() {
    mWarmUp();
    if (!pEnabled || clGameData::pPaused) return;
    pDeltaTime = scene().time().deltaTime();
    mMove();
    mRotate();
}

void clItem_A::mMove() {
    if (!pMove.pEnabled) return;
    pMove.pTime += pDeltaTime;
    const float t = cMOVE_RATE * pMove.pTime;
    float s = std::clamp(t, 0.0f, 1.0f);
    if (t > cCOLLIDER_ON && pCollider && !pCollider->enabled()) pCollider->setEnabled(true);
    s = 3.0f * s * s - 2.0f * s * s * s;
    engine::Vec3 p = transform().position();
    p.y = cRISE * s - 0.5f * cRISE;
    transform().setPosition(p);
    if (t >= 1.0f) pMove.pEnabled = false;
}

void clItem_A::mRotate() {
    pAngle += cSPIN_SPEED * pDeltaTime;
    const engine::Quat spin = engine::angleAxis(pAngle, cUP);
    if (pMesh) pMesh->transform().setRotation(spin);
    if (pShadow) pShadow->transform().setRotation(spin);
}

// [SECTION] clItem_A: contacts

// Only the ball, a vehicle and the rare "Special" end a gem; anything else (a shot, another gem)
// passes through and the gem stays. Contacts of one frame all arrive, even after the first has
// switched the gem off: a gem that is gone takes no more, so it pops and sounds once.
void clItem_A::mTriggerEnter(engine::Collider& aOther) {
    clItem::mTriggerEnter(aOther);
    if (!object().activeSelf() || pEndedFrame == scene().time().frameCount()) return;
    const engine::SceneObject& other = aOther.object();
    const engine::Vec3 at = mParticlePosition();
    clSoundManager* sound = clGameRefs::pSoundManager.get();
    if (other.compareTag(clGameDefs::cTAG_PLAYER)) {
        mFireParticle(clGameDefs::cPARTICLE_COLLECT_GEM, at, false);
        if (sound) sound->mPlaySound(clGameDefs::cSOUND_MONEY);
    } else if (other.compareTag(clGameDefs::cTAG_ENEMY)) {
        mFireParticle(clGameDefs::cPARTICLE_EXPLODE_GEM, at, false);
        const float pitch = scene().random().range(cSPLASH_PITCH_MIN, cSPLASH_PITCH_MAX);
        if (sound) sound->mPlaySound(clGameDefs::cSOUND_MONEY_SPLASH, false, pitch);
    } else if (other.compareTag(clGameDefs::cTAG_SPECIAL)) {
        const float pitch = scene().random().range(cSPLASH_PITCH_MIN, cSPLASH_PITCH_MAX);
        if (sound) sound->mPlaySound(clGameDefs::cSOUND_MONEY_SPLASH, false, pitch);
    } else {
        return;
    }
    mDeactivate();
}

void clItem_A::mDeactivate() {
    pEndedFrame = scene().time().frameCount();
    if (clGameRefs::pEngine && clGameRefs::pEngine->pScript)
        clGameRefs::pEngine->pScript->mEventItemDeactivate(pIndex);
    object().setActive(false);
}

// [SECTION] clItemTriggerHit

void clItemTriggerHit::readTemplate(engine::TemplateReader& r) {
    // keys: pParent ("@Path" of the object carrying the gem; "@" is the gem's root)
    pParent = r.component<clItem>("pParent");
}

void clItemTriggerHit::onCreate() {
    if (!pParent)
        engine::logWarning("clItemTriggerHit on " + object().name() +
                           ": pParent has no gem; contacts go nowhere");
}

void clItemTriggerHit::onTriggerEnter(engine::Collider& aOther) {
    if (clItem* item = pParent.get(); item && !item->destroying()) item->mTriggerEnter(aOther);
}
