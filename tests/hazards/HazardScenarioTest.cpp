// The whole game, booted headless and played unattended: the ball is held still in front of the
// run's first turret. Held, it dies by that turret's shot; released in time, no shot is fired.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/SceneObject.h"
#include "playfield/clAssetManager.h"
#include "playfield/clHazard.h"

namespace {

using engine::Vec3;

// Where the touch goes: low on the screen, well below its top sixth.
constexpr engine::Vec2 kHold{384.0f, 300.0f};

class HazardScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        h = std::make_unique<engine::Harness>();
        clGameManager::sAutoPlay = true;
        ASSERT_TRUE(gyrolla::startGame(h->runtime()));
        // The run is under way once the ball circles on the loop.
        ASSERT_TRUE(h->runUntil(
            [] { return clGameData::pGame.pRunning && clGameData::pPlayer.pMove; }, 3000));
    }
    void TearDown() override {
        clGameManager::sAutoPlay = false;
        h.reset();
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = false;
    }

    static const std::vector<clAssetManager::stAsset>& pool(std::int32_t aList) {
        return clGameRefs::pAssetManager->mList(aList);
    }
    static clHazardKind* aimingTurret() {
        for (const auto& a : pool(clAssetManager::cASSETLIST_HAZARDS))
            if (a.pObject && a.pObject->activeSelf())
                if (auto* t = a.pObject->getComponent<clHazardKind>();
                    t && t->pPrgCtrl == clHazardKind::enPrgCtrl::Action)
                    return t;
        return nullptr;
    }
    static engine::SceneObject* shotInFlight() {
        for (const auto& a : pool(clAssetManager::cASSETLIST_PROJECTILES))
            if (a.pObject && a.pObject->activeSelf()) return a.pObject.get();
        return nullptr;
    }
    // Away from the four traffic lanes that cross the loop: wider than half the widest vehicle
    // and half the ball, so no vehicle can be what hits it.
    static bool clearOfTheLanes(const Vec3& aBall) {
        constexpr float cCLEAR = 2.2f;
        return std::abs(aBall.z - -1.6f) > cCLEAR && std::abs(aBall.x - 23.6f) > cCLEAR &&
               std::abs(aBall.z - -8.3f) > cCLEAR && std::abs(aBall.x - 16.5f) > cCLEAR;
    }

    // Once the tutorial is over the ball is held where no traffic passes, until the run's first
    // turret has reached its corner and aims at it.
    void holdUntilTheFirstTurretAims() {
        ASSERT_TRUE(h->runUntil(
            [] {
                return clGameData::pGame.pMode == clGameData::enGameMode::Normal &&
                       clGameData::pPlayer.pMove && clearOfTheLanes(clGameData::pPlayer.pPosition);
            },
            60 * 10));
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, kHold));
        h->frame();
        ASSERT_FALSE(clGameData::pPlayer.pMove);
        ASSERT_TRUE(h->runUntil([] { return aimingTurret() != nullptr; }, 60 * 30));
        ASSERT_FALSE(clGameData::pPlayer.pKilled);
        ASSERT_FALSE(clGameData::pPlayer.pMove);
    }

    std::unique_ptr<engine::Harness> h;
};

TEST_F(HazardScenarioTest, ABallHeldStillInFrontOfATurretIsShot) {
    holdUntilTheFirstTurretAims();
    clHazardKind* turret = aimingTurret();
    ASSERT_NE(turret, nullptr);
    // Frame by frame: the shot that is in flight just before the ball dies is the one that ends.
    bool byShot = false;
    for (int i = 0; i < 120 && !clGameData::pPlayer.pKilled; ++i) {
        engine::SceneObject* before = shotInFlight();
        const Vec3 at = before ? before->transform().position() : Vec3(0.0f);
        h->frame();
        if (clGameData::pPlayer.pKilled)
            byShot = before && !before->activeSelf() &&
                     glm::length(at - clGameData::pPlayer.pPosition) < 4.0f;
    }
    EXPECT_TRUE(clGameData::pPlayer.pKilled);
    EXPECT_TRUE(byShot) << "the run ended, but not by the turret's shot";
    EXPECT_TRUE(turret->pWeapon.pFire);
}

TEST_F(HazardScenarioTest, ABallReleasedWithinHalfASecondIsNeverShot) {
    holdUntilTheFirstTurretAims();
    clHazardKind* turret = aimingTurret();
    ASSERT_NE(turret, nullptr);
    h->runFrames(20); // a third of a second of aiming
    h->queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, kHold));
    // The lifted finger still counts in its own frame; the ball rolls on in the next.
    ASSERT_TRUE(h->runUntil([] { return clGameData::pPlayer.pMove; }, 2));
    for (int i = 0; i < 150 && turret->pPrgCtrl == clHazardKind::enPrgCtrl::Action; ++i) {
        h->frame();
        EXPECT_EQ(shotInFlight(), nullptr);
    }
    EXPECT_EQ(turret->pQuickStop.pCtrl, clHazard::enStopCtrl::Out);
    EXPECT_FALSE(turret->pWeapon.pFire);
}

} // namespace
