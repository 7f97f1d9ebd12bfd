/*
 * Flies a shot from its release to its end and reports the shots in flight. Each frame does the
 * warm-up, then moves an enabled shot and lays its shadow from the new position. A shot that
 * reaches the ground or leaves the view is switched off, not destroyed, so the same object can fly
 * again. All instances share one list, which the state summary reads.
 */
#include "playfield/clProjectile.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"
#include "presentation/clMainCamera.h"
#include "sound/clSoundManager.h"

namespace {
constexpr const char* cSUMMARY_SECTION = "clProjectile";

// Every shot that exists, pooled or in flight; the summary lists the ones in flight.
std::vector<clProjectile_A*>& mInstances() {
    static std::vector<clProjectile_A*> instances;
    return instances;
}
} // namespace

void clProjectile::mMissionSystemAnalise() {}

void clProjectile_A::mMissionSystemAnalise() {}

void clProjectile_A::mDefaults(std::int32_t aType, std::int32_t aID) {
    pID = aID;
    pType = aType;
    pEnabled = true;
}

void clProjectile_A::readTemplate(engine::TemplateReader& r) {
    // keys: pParticles (see clMonoBase), pShadow ("@Path" of the ground shadow)
    clProjectile::readTemplate(r);
    pShadow = r.object("pShadow");
}

void clProjectile_A::onFrame() {
    mWarmUp();
    if (!pEnabled) return;
    // Set before mMove, which scales its step by it.
    pDeltaTime = scene().time().deltaTime();
    mMove();
    mShadow();
}

// [SECTION] Steps of the flight

void clProjectile_A::mMove() {
    engine::Vec3 p = transform().position();
    // Local z turned by the shot's rotation is its heading. At 40 units a second, a 0.02 s frame
    // moves it 0.8 units.
    p += transform().rotation() * engine::Vec3(0.0f, 0.0f, 1.0f) * (cSPEED_MOVE * pDeltaTime);
    transform().setPosition(p);
    if (p.y < cGROUND_HEIGHT) {
        // The spark is placed at height 0, because the shot itself is already below -0.5 here.
        mFireParticle(clGameDefs::cPARTICLE_PROJECTILE_HIT, {p.x, 0.0f, p.z}, false);
        if (clSoundManager* sound = clGameRefs::pSoundManager.get())
            sound->mPlaySound(clGameDefs::cSOUND_BULLET_HIT);
        object().setActive(false);
        return;
    }
    if (!mInView(p)) object().setActive(false);
}

bool clProjectile_A::mInView(const engine::Vec3& aPosition) const {
    const clMainCamera* main =
        clGameRefs::pMainCamera ? clGameRefs::pMainCamera->pScript.get() : nullptr;
    const engine::Camera* camera = main ? main->mCamera() : nullptr;
    if (!camera) return true;
    const engine::Vec3 v = camera->worldToViewportPoint(aPosition);
    // The bounds are strict, so a point exactly on the view's edge counts as outside. The z test
    // rejects points behind the camera, whose x and y could still fall between 0 and 1.
    return v.y > 0.0f && v.y < 1.0f && v.x > 0.0f && v.x < 1.0f && v.z > 0.0f;
}

// The shadow undoes the shot's own turn, so it lies flat on the ground whichever way the shot
// flies.
void clProjectile_A::mShadow() {
    if (!pShadow) return;
    const engine::Vec3 p = transform().position();
    engine::Transform& shadow = pShadow->transform();
    shadow.setPosition({p.x, cSHADOW_HEIGHT, p.z});
    // As a child, the shadow inherits the shot's local turn; the inverse cancels it and leaves the
    // rotation of the shot's parent.
    shadow.setLocalRotation(glm::inverse(transform().localRotation()));
}

// [SECTION] State summary

void clProjectile_A::onCreate() {
    clProjectile::onCreate();
    std::vector<clProjectile_A*>& all = mInstances();
    if (all.empty()) {
        // Captures nothing and reads the shared list when called, so it keeps working after the
        // shot that registered it is gone.
        engine::StateSummary::instance().add(cSUMMARY_SECTION, [](nlohmann::json& j) {
            nlohmann::json active = nlohmann::json::array();
            for (const clProjectile_A* s : mInstances()) {
                if (!s->object().activeSelf() || !s->pEnabled) continue;
                const engine::Vec3 p = s->transform().position();
                active.push_back({{"name", s->object().name()},
                                  {"pID", s->pID},
                                  {"pType", s->pType},
                                  {"pPosition", {p.x, p.y, p.z}}});
            }
            j["pActive"] = std::move(active);
        });
    }
    all.push_back(this);
}

void clProjectile_A::onDestroy() {
    std::vector<clProjectile_A*>& all = mInstances();
    // Must happen before the shot's memory goes, or the summary would follow a dangling pointer.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (all.empty()) engine::StateSummary::instance().remove(cSUMMARY_SECTION);
}
