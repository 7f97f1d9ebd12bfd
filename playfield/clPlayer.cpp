#include "playfield/clPlayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/clEngine.h"
#include "conductor/clGameManager.h"
#include "core/clAuxFunctions.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Assets.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "playfield/clActorDefs.h"
#include "playfield/clPlayfield.h"
#include "playfield/clProjectile.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "presentation/clEffectPool.h"
#include "profile/clProfileManager.h"
#include "sound/clSoundManager.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clPlayer::enPrgCtrl, {{clPlayer::enPrgCtrl::Null, "Null"},
    {clPlayer::enPrgCtrl::Idle, "Idle"}, {clPlayer::enPrgCtrl::Start, "Start"},
    {clPlayer::enPrgCtrl::Process, "Process"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clPlayer::enStartCtrl, {{clPlayer::enStartCtrl::Null, "Null"},
    {clPlayer::enStartCtrl::Jump, "Jump"}, {clPlayer::enStartCtrl::Move, "Move"}})
// clang-format on

// [SECTION] clControlBox

clControlBox::clControlBox(engine::Scene& aScene) : pInput(&aScene.input()) {
    pType = aScene.input().deviceKind() == engine::DeviceKind::Desktop ? enControlType::Keyboard
                                                                       : enControlType::Touch;
    mMeasure(aScene);
    pEnabled = false;
}

void clControlBox::mMeasure(const engine::Scene& aScene) {
    pTouch.pLeft = engine::Rect{0, 0, static_cast<float>(aScene.screenWidth()),
                                static_cast<float>(aScene.screenHeight()) / cTOUCH_HEIGHT_DIVISOR};
}

bool clControlBox::mIsControlDown(enControlButton aID) const {
    return mIsControl(aID, enControlState::Down);
}

bool clControlBox::mIsControlPress(enControlButton aID) const {
    return mIsControl(aID, enControlState::Press);
}

bool clControlBox::mIsControlUp(enControlButton aID) const {
    return mIsControl(aID, enControlState::Up);
}

bool clControlBox::mIsControl(enControlButton aID, enControlState aState) const {
    if (!pEnabled) return false;
    switch (pType) {
    case enControlType::Keyboard:
        // A desktop has its buttons and the mouse, which the window hands over as the first touch.
        return mKeyboard(aID, aState) || mTouch(aID, aState);
    case enControlType::Touch:
        return mTouch(aID, aState);
    case enControlType::Null:
        return false;
    }
    return false;
}

bool clControlBox::mKeyboard(enControlButton aID, enControlState aState) const {
    const auto index = static_cast<std::size_t>(aID);
    if (index >= cCONTROL_NAME.size() || aID == enControlButton::Null) return false;
    const char* name = cCONTROL_NAME[index];
    switch (aState) {
    case enControlState::Down:
        return pInput->buttonDown(name);
    case enControlState::Press:
        return pInput->button(name);
    case enControlState::Up:
        return pInput->buttonUp(name);
    case enControlState::Null:
        return false;
    }
    return false;
}

// Every touch of the kind asked for has its say, and the last one decides: a second finger in the
// top sixth releases the ball even while the first still holds it.
bool clControlBox::mTouch(enControlButton aID, enControlState aState) const {
    if (aID != enControlButton::Left) return false;
    bool result = false;
    for (const engine::Touch& t : pInput->touches()) {
        bool counts = false;
        switch (aState) {
        case enControlState::Down:
            counts = t.phase == engine::TouchPhase::Began;
            break;
        case enControlState::Press:
            counts = true;
            break;
        case enControlState::Up:
            counts =
                t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
            break;
        case enControlState::Null:
            break;
        }
        if (counts) result = clGeoFunctions::mPointInRect(t.position, pTouch.pLeft);
    }
    return result;
}

// [SECTION] clPlayer: hooks

void clPlayer::readTemplate(engine::TemplateReader& r) {
    // keys: pParticles, pMesh, pBall, pShadow ("@Path" of each object), pCollider ("@Path#Type"
    //       of the ball's trigger collider)
    pParticles = r.object("pParticles");
    pCollider = r.component<engine::Collider>("pCollider");
    pMesh = r.object("pMesh");
    pBall = r.object("pBall");
    pShadow = r.object("pShadow");
}

void clPlayer::onCreate() {
    pTransform = &transform();
    if (!pMesh || !pBall || !pCollider)
        engine::logWarning("clPlayer on " + object().name() +
                           ": pMesh, pBall or pCollider is not set; the ball cannot play");
    pSummaryOwner = engine::Ref<clPlayer>(this);
    engine::StateSummary::instance().add("clPlayer", [self = pSummaryOwner](nlohmann::json& j) {
        const clPlayer* p = self.get();
        if (!p) return;
        j["pEnabled"] = p->pEnabled;
        j["pPrgCtrl"] = p->pPrgCtrl;
        j["pStart"] = {{"pCtrl", p->pStart.pCtrl}, {"pTime", p->pStart.pTime}};
        j["pID"] = p->pID;
        const engine::SceneObject* ball = p->pBall.get();
        const engine::MeshRenderer* look =
            ball ? ball->getComponent<engine::MeshRenderer>() : nullptr;
        const engine::Material* worn = look ? look->sharedMaterial() : nullptr;
        j["material"] = worn ? worn->name : "";
        j["pAngle"] = p->pAngle;
        j["pGyro"] = {{"pEnabled", p->pGyro.pEnabled},
                      {"pAngle", p->pGyro.pAngle},
                      {"pSpeed", p->pGyro.pSpeed}};
        j["pJump"] = {{"pEnabled", p->pJump.pEnabled}, {"pForce", p->pJump.pForce}};
        j["pPointsTime"] = p->pPointsTime;
        j["pIdleTime"] = clGameData::pPlayer.pIdleTime;
        j["pMove"] = clGameData::pPlayer.pMove;
        j["pKilled"] = clGameData::pPlayer.pKilled;
        j["pControlBox"] = {{"pEnabled", p->pControlBox && p->pControlBox->pEnabled}};
    });
}

void clPlayer::onDestroy() {
    if (pSummaryOwner.get() != this) return;
    engine::StateSummary::instance().remove("clPlayer");
    pSummaryOwner.reset();
}

void clPlayer::onStart() {
    pControlBox = std::make_unique<clControlBox>(scene());
    pControlBox->mEnabled(false);
    if (engine::Transform* mesh = mMeshTransform()) {
        mesh->setLocalPosition(cIDLE_POS);
        mesh->setLocalEulerAngles(cIDLE_ROT);
    }
    pJump.pForce = cJUMP_FORCE;
    pPointsTime = cPOINTS_TIME_START;
    mAssignMaterials();
    pPrgCtrl = enPrgCtrl::Idle;
    pEnabled = true;
}

void clPlayer::onFrame() {
    if (!pEnabled) return;
    switch (pPrgCtrl) {
    case enPrgCtrl::Process:
        mControls();
        mRotate();
        mPoints();
        mJump();
        mGyro();
        break;
    case enPrgCtrl::Start:
        mStart();
        mJump();
        mGyro();
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Idle:
        break;
    }
    if (engine::Transform* mesh = mMeshTransform())
        clGameData::pPlayer.pPosition = mesh->position();
}

// [SECTION] clPlayer: operations

void clPlayer::mEnabled() {
    pStart.pTime = 0;
    pEnabled = true;
    pPrgCtrl = enPrgCtrl::Start;
    pStart.pCtrl = enStartCtrl::Jump;
}

void clPlayer::mTouchDown() {
    clGameData::pPlayer.pMove = false;
    pGyro.pEnabled = false;
}

void clPlayer::mTouchUp() {
    clGameData::pPlayer.pMove = true;
    pGyro.pEnabled = true;
}

void clPlayer::mTriggerEnter(engine::Collider& aOther) {
    // Contacts of one frame all arrive: only the first that ends the run counts.
    if (clGameData::pPlayer.pKilled) return;
    engine::SceneObject& other = aOther.object();
    if (other.compareTag(clGameDefs::cTAG_ITEM)) {
        // The gem plays its own pick-up and frees its spot.
        if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventPlayerTokens();
        return;
    }
    if (other.compareTag(clGameDefs::cTAG_PROJECTILE)) {
        if (auto* projectile = other.getComponent<clProjectile>())
            projectile->mMissionSystemAnalise();
        // The pooled shot goes back to its pool; anything else tagged so is left to itself.
        const auto& shot = clProjectileDefs::cTYPES_DEF()[clProjectileDefs::cPROJECTILE_A];
        if (other.name() == shot.pName) other.setActive(false);
        mHit();
        return;
    }
    if (other.compareTag(clGameDefs::cTAG_ENEMY)) mHit();
}

void clPlayer::mAssignMaterials(std::int32_t aIndex) {
    pID = aIndex;
    const std::string path = cMATERIAL_PATH + clAuxFunctions::mFormatValue(aIndex, 3);
    engine::Material* material = scene().assets().material(path);
    if (!material) return; // the asset cache has said why
    engine::MeshRenderer* renderer = pBall ? pBall->getComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    std::vector<engine::Material*> materials = renderer->sharedMaterials();
    if (materials.empty())
        materials.push_back(material);
    else
        materials[0] = material;
    renderer->setSharedMaterials(std::move(materials));
}

void clPlayer::mAssignMaterials() {
    // The run state mirrors the profile's choice where no profile exists (tests, tools).
    const clProfileManager* profile = clGameRefs::pProfileManager.get();
    mAssignMaterials(profile ? profile->mGetShopIndex() : clGameData::pPlayer.pID);
}

void clPlayer::mAssignMaterialsNext() {
    mAssignMaterials((pID + 1) % clGameDefs::cNUMBER_PRODUCTS);
}

void clPlayer::mFireParticle(std::string_view aParticle, const engine::Vec3& aPosition,
                             bool aLocal) {
    if (aParticle.empty()) return;
    // From the effect pool, which gives it back as built; then it takes this ball's colours.
    engine::Ref<engine::SceneObject> effect = clEffectPool::Fire(scene(), aParticle);
    if (!effect) return; // the template's own error line says why
    if (auto* auto_destruct = effect->getComponent<clAutoDestructParticleSystem>()) {
        const auto last = static_cast<std::int32_t>(cPARTICLE_PLAYER_COLOR.size()) - 1;
        const stColor32& c =
            cPARTICLE_PLAYER_COLOR[static_cast<std::size_t>(std::clamp(pID, 0, last))];
        const engine::Color color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        // Light added to the scene shows nothing of black: a dark ball's burst is laid over the
        // scene instead, so that the thirteen black balls do not die without a burst.
        const bool dark = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b < cDARK_BURST;
        for (clParticleData& data : auto_destruct->particles)
            if (engine::ParticleSystem* ps = data.particleSystem.get()) {
                // One colour, not a range: the burst is the ball's own.
                ps->startColor = color;
                ps->startColor2 = color;
                if (dark) ps->additive = false;
            }
    }
    engine::Transform& t = effect->transform();
    if (!aLocal) {
        clPlayfield* playfield = clGameRefs::pPlayfield.get();
        engine::SceneObject* folder = playfield ? playfield->pFolder.pParticles.get() : nullptr;
        t.setParent(folder ? &folder->transform() : nullptr, true);
        t.setPosition(aPosition);
    } else if (pParticles) {
        t.setParent(&pParticles->transform(), true);
        t.setLocalPosition(aPosition);
    }
    // A local effect without a folder stays where its template puts it.
}

engine::SceneObject* clPlayer::mMesh() const {
    return pMesh.get();
}
engine::SceneObject* clPlayer::mBall() const {
    return pBall.get();
}
engine::Collider* clPlayer::mCollider() const {
    return pCollider.get();
}

// [SECTION] clPlayer: steps

// The hop onto the loop: a beat of stillness beside it, then half a second in which the mesh
// glides onto the loop while the sphere jumps, landing as it arrives.
void clPlayer::mStart() {
    const float dt = scene().time().deltaTime();
    switch (pStart.pCtrl) {
    case enStartCtrl::Jump:
        pStart.pTime += dt;
        if (pStart.pTime > cSTART_JUMP_TIME) {
            if (engine::Transform* mesh = mMeshTransform()) mesh->setLocalEulerAngles(cRUN_ROT);
            if (clSoundManager* sound = clGameRefs::pSoundManager.get())
                sound->mPlaySound(clGameDefs::cSOUND_JUMP_MOTION);
            pGyro.pEnabled = true;
            pGyro.pSpeed = cGYRO_SPEED_JUMP;
            pStart.pCtrl = enStartCtrl::Move;
            pStart.pTime = 0;
        }
        break;
    case enStartCtrl::Move: {
        if (pStart.pTime == 0) pJump.pEnabled = true;
        pStart.pTime += dt;
        const float t = std::min(1.0f, std::max(0.0f, cSTART_MOVE_RATE * pStart.pTime));
        if (engine::Transform* mesh = mMeshTransform())
            mesh->setLocalPosition(cIDLE_POS + t * (cRUN_POS - cIDLE_POS));
        if (cSTART_MOVE_RATE * pStart.pTime >= 1.0f) {
            clGameData::pPlayer.pMove = true;
            pGyro.pSpeed = cGYRO_SPEED_RUN;
            if (pControlBox) pControlBox->mEnabled(true);
            mSetColliderEnabled(true);
            pPrgCtrl = enPrgCtrl::Process;
        }
        break;
    }
    case enStartCtrl::Null:
        break;
    }
}

// The ball stops in the very frame the finger lands: the controls come before the circling.
void clPlayer::mControls() {
    if (clGameData::pGame.pMode == clGameData::enGameMode::Tutorial) return;
    if (!pControlBox || !pControlBox->pEnabled) return;
    auto& player = clGameData::pPlayer;
    if (pControlBox->mIsControlPress(clControlBox::enControlButton::Left)) {
        if (player.pMove) {
            player.pMove = false;
            pGyro.pEnabled = false;
        }
        player.pIdleTime += scene().time().deltaTime();
    } else if (!player.pMove) {
        player.pIdleTime = 0;
        player.pMove = true;
        pGyro.pEnabled = true;
    }
}

void clPlayer::mRotate() {
    if (!clGameData::pPlayer.pMove) return;
    pAngle -= cROTATE_SPEED * scene().time().deltaTime();
    pTransform->setLocalRotation(engine::angleAxis(pAngle, engine::Vec3(0, 1, 0)));
    clGameData::pPlayer.pRotation = pTransform->rotation();
}

// Standing still pauses the count without losing what was counted.
void clPlayer::mPoints() {
    if (!clGameData::pPlayer.pMove) return;
    pPointsTime += scene().time().deltaTime();
    if (pPointsTime >= cPOINTS_TIME) {
        pPointsTime -= cPOINTS_TIME;
        if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventPlayerPoints();
    }
}

// The landing is caught one step late: the sphere dips below the floor for a frame, which reads
// as a squash.
void clPlayer::mJump() {
    if (!pJump.pEnabled) return;
    engine::Transform* ball = mBallTransform();
    if (!ball) return;
    const float dt = scene().time().deltaTime();
    engine::Vec3 p = ball->localPosition();
    const float oldY = p.y;
    pJump.pForce += cJUMP_GRAVITY * dt;
    p.y = oldY + pJump.pForce * dt;
    if (pJump.pForce < 0 && oldY < cJUMP_FLOOR) {
        pJump.pEnabled = false;
        p.y = cJUMP_FLOOR;
    }
    ball->setLocalPosition(p);
}

void clPlayer::mGyro() {
    if (!pGyro.pEnabled) return;
    pGyro.pAngle += pGyro.pSpeed * scene().time().deltaTime();
    if (engine::Transform* ball = mBallTransform())
        ball->setLocalRotation(engine::angleAxis(pGyro.pAngle, engine::Vec3(0, 0, 1)));
}

void clPlayer::mHit() {
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_HIT);
    if (cINVINCIBLE) return;
    mGameOver();
}

// The top sixth stays the top sixth of the screen as it is now.
void clPlayer::onScreenResize() {
    if (pControlBox) pControlBox->mMeasure(scene());
}

void clPlayer::mQuitRun() {
    if (clGameData::pPlayer.pKilled) return;
    if (pPrgCtrl != enPrgCtrl::Start && pPrgCtrl != enPrgCtrl::Process) return;
    mGameOver();
}

void clPlayer::mGameOver() {
    clGameData::pPlayer.pMove = false;
    clGameData::pPlayer.pKilled = true;
    if (pControlBox) pControlBox->mEnabled(false);
    mSetColliderEnabled(false);
    if (engine::Transform* ball = mBallTransform())
        mFireParticle(clGameDefs::cPARTICLE_PLAYER_HIT, ball->position(), false);
    if (pMesh) pMesh->setActive(false);
    if (clGameRefs::pEngine && clGameRefs::pEngine->pScript)
        clGameRefs::pEngine->pScript->mEventPlayerGameOver();
    pPrgCtrl = enPrgCtrl::Null;
}

void clPlayer::mSetColliderEnabled(bool aEnabled) {
    if (engine::Collider* c = pCollider.get()) c->setEnabled(aEnabled);
}

engine::Transform* clPlayer::mMeshTransform() const {
    return pMesh ? &pMesh->transform() : nullptr;
}

engine::Transform* clPlayer::mBallTransform() const {
    return pBall ? &pBall->transform() : nullptr;
}
