#pragma once
// A headless play field for turrets and shots: the game's own playfield, sound manager and asset
// pools, a ball published through the run state, and (when asked) the game camera in its game
// view. The frame time of 1/32 s keeps every timer and every step along a route exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clAssetManager.h"
#include "playfield/clHazard.h"
#include "playfield/clPlayfield.h"
#include "playfield/clProjectile.h"
#include "presentation/PresentationComponents.h"
#include "presentation/clMainCamera.h"
#include "sound/SoundComponents.h"
#include "sound/clSoundManager.h"
#include "tests/support/InPlayFixture.h"

namespace hazard_test {

using engine::Vec3;

constexpr float kDt = 1.0f / 32.0f;
constexpr std::int32_t cHAZARD = clGameDefs::cGAME_ELEMENT_HAZARD;
constexpr std::int32_t cPROJECTILE = clGameDefs::cGAME_ELEMENT_PROJECTILE;
// A point on the loop, inside the square of the four corners.
constexpr Vec3 kBallOnLoop{19.8f, 0.42f, 3.0f};

class HazardFixture : public InPlayFixture {
protected:
    HazardFixture() : InPlayFixture(kDt) {}

    void SetUp() override {
        InPlayFixture::SetUp();
        clGameData::pGame.pRunning = true;
        clGameData::pPlayer.pMove = true;
        clGameData::pPlayer.pPosition = kBallOnLoop;
        auto pools = h.runtime().templates().instantiate(h.scene(), "Managers/AssetManager");
        ASSERT_TRUE(pools);
        clGameRefs::pAssetManager = pools->getComponent<clAssetManager>();
    }

    static std::string hazardPath(int aKind) {
        return std::string(clHazardDefs::cASSET_PATH) +
               clHazardDefs::cTYPES_DEF()[static_cast<std::size_t>(aKind)].pAssetPath;
    }

    // A turret as its pool makes it: under the hazards' folder, switched off until released.
    clHazardKind& makeHazard(int aKind) {
        auto o = h.runtime().templates().instantiate(h.scene(), hazardPath(aKind), folder(cHAZARD));
        if (!o) throw std::runtime_error("no template " + hazardPath(aKind));
        o->setName(clHazardDefs::cTYPES_DEF()[static_cast<std::size_t>(aKind)].pName);
        o->setActive(false);
        return *o->getComponent<clHazardKind>();
    }
    // Released as the dispenser does it through the pools: set up, then switched on.
    static void release(clHazardKind& aHazard, int aRoute, float aSpeed, float aStartTime) {
        aHazard.mDefaults(cHAZARD, aHazard.pKind, aRoute, aSpeed, aStartTime);
        aHazard.object().setActive(true);
    }

    // The game camera in its game view, as a run sees it.
    void addGameCamera() {
        auto rig = h.runtime().templates().instantiate(h.scene(), "Scenes/Start/MainCamera");
        ASSERT_TRUE(rig);
        h.frame(); // its start puts it in the menu view
        ASSERT_TRUE(clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript);
        clGameRefs::pMainCamera->pScript->mSetGameView();
    }

    // The pooled shots in flight.
    std::vector<clProjectile_A*> shotsInFlight() const {
        std::vector<clProjectile_A*> out;
        for (const auto& a :
             clGameRefs::pAssetManager->mList(clAssetManager::cASSETLIST_PROJECTILES))
            if (a.pObject && a.pObject->activeSelf())
                out.push_back(a.pObject->getComponent<clProjectile_A>());
        return out;
    }
    // Runs frames, counting the shots that came into flight meanwhile.
    int framesCountingShots(int aFrames) {
        int released = 0;
        for (int i = 0; i < aFrames; ++i) {
            const std::size_t before = shotsInFlight().size();
            h.frame();
            if (shotsInFlight().size() > before) ++released;
        }
        return released;
    }

    // The hit effects lying in the playfield's particle folder.
    std::vector<engine::SceneObject*> hitEffects() const {
        std::vector<engine::SceneObject*> out;
        for (engine::Transform* t : folder(clGameDefs::cGAME_ELEMENT_PARTICLE)->children())
            if (t->object().name() == clGameDefs::cPARTICLE_PROJECTILE_HIT &&
                !t->object().destroying())
                out.push_back(&t->object());
        return out;
    }
    bool playing(std::int32_t aSound) const {
        return clGameRefs::pSoundManager->mIsSoundPlaying(aSound);
    }
};

} // namespace hazard_test
