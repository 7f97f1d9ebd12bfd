// Gems in the real game: booted to its main menu, a normal run started the way the game manager
// starts one, the real dispenser, pools, ball and vehicle. Traffic and turrets are switched off
// so that nothing ends the run; frames of 1/64 s make each second exactly 64 frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/GameSetup.h"
#include "conductor/clEngine.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "playfield/clAssetManager.h"
#include "playfield/clDispenser.h"
#include "playfield/clItem.h"
#include "playfield/clPlayer.h"
#include "playfield/clPlayfield.h"
#include "sound/clSoundManager.h"

namespace {

// Frames in a second. The step of 1/64 is exact in floating point, so 64 of them make a second
// without rounding.
constexpr int kSecond = 64;

// Boots the game, then begins a run directly on the engine object without going through the menu.
// startRun() comes first in each test, parkBall() follows where the ball must not collect
// anything, and the helpers read the pools, effects and sound slots to see what happened.
class ItemRunTest : public ::testing::Test {
protected:
    ItemRunTest()
        : h([] {
              engine::HarnessOptions o;
              o.dt = 1.0 / kSecond;
              return o;
          }()) {}
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        clGameManager::sAutoPlay = false;
        ASSERT_TRUE(gyrolla::startGame(h.runtime()));
        // The engine's script is waited for along with its reference, since both are read through
        // below.
        ASSERT_TRUE(
            h.runUntil([] { return clGameRefs::pEngine && clGameRefs::pEngine->pScript; }, 400));
        h.frame(); // the engine's first step makes the ball and the dispenser
        h.frame(); // and their start hooks run in the next
        engine = clGameRefs::pEngine->pScript.get();
        // The engine and the dispenser belong to the game; these raw pointers are good only while
        // the harness lives.
        dispenser = engine->mDispenser();
        ASSERT_NE(dispenser, nullptr);
    }
    void TearDown() override {
        // Both flags are static and would otherwise carry over into the next test.
        clMonoBase::pWarmUpDone = false;
        clGameData::pPaused = false;
    }

    // A normal run with gems only.
    void startRun() {
        // The reset comes before the flags, so that it cannot wipe them, and the flags are set
        // before the engine is enabled.
        clGameData::mReset();
        clGameData::pGame.pMode = clGameData::enGameMode::Normal;
        clGameData::pGame.pRunning = true;
        clGameData::pGame.pTransit = true;
        engine->mEnabled();
        // Switched off after mEnabled, so these two settings have the last word.
        dispenser->pEnemies.pEnabled = false;
        dispenser->pHazards.pEnabled = false;
    }
    // The ball keeps circling but touches nothing.
    void parkBall() {
        engine::Transform* trigger = engine->mPlayer()->transform().find("Mesh/Trigger");
        ASSERT_NE(trigger, nullptr);
        // Only the trigger object goes inactive; the rest of the ball is left as it is and keeps
        // moving.
        trigger->object().setActive(false);
    }
    // The gems out on the field.
    static std::vector<clItem*> gemsInPlay() {
        std::vector<clItem*> out;
        // The list holds the whole pool, including gems waiting for reuse, so the inactive ones
        // are left out.
        for (const auto& a : clGameRefs::pAssetManager->mList(clAssetManager::cASSETLIST_ITEMS))
            if (a.pObject && a.pObject->activeSelf())
                out.push_back(dynamic_cast<clItem*>(a.pScript.get()));
        return out;
    }
    // aSlot is the dispenser's slot, which pIndex holds, and not the spot on the field, which is
    // pNodeIdx. A null result means that the slot has no gem in play.
    static clItem* gemInSlot(std::int32_t aSlot) {
        for (clItem* g : gemsInPlay())
            if (g->pIndex == aSlot) return g;
        return nullptr;
    }
    // Effects of that name fired at the spot (the loader's warm-up copies stand elsewhere).
    static std::size_t effectsAt(std::string_view aName, std::int32_t aSpot) {
        const engine::Vec3 spot = clItem::cNODES_POSITION[static_cast<std::size_t>(aSpot)];
        std::size_t n = 0;
        for (engine::Transform* t :
             clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE)
                 ->children()) {
            const engine::Vec3 p = t->position();
            // The comparison adds 1 or 0. Height is ignored, so an effect above the spot counts as
            // well.
            n += t->object().name() == aName && std::abs(p.x - spot.x) < 0.05f &&
                 std::abs(p.z - spot.z) < 0.05f;
        }
        return n;
    }
    // Gives the pitch of each source now playing that clip, so the size tells how many play and
    // the values can be checked for range.
    static std::vector<float> playing(std::int32_t aIdx) {
        const clSoundManager& sound = *clGameRefs::pSoundManager;
        const engine::AudioClip* clip = sound.mGetSoundList()[static_cast<std::size_t>(aIdx)];
        std::vector<float> out;
        for (const auto& slot : sound.mGetAudio())
            if (const engine::AudioSource* s = slot.pSource.get();
                s && s->clip() == clip && s->isPlaying())
                out.push_back(s->pitch());
        return out;
    }
    static void expectOnSpot(const clItem& aGem) {
        // The gem's spot is compared in x and z only; its height is not checked.
        const engine::Vec3 spot = clItem::cNODES_POSITION[static_cast<std::size_t>(aGem.pNodeIdx)];
        EXPECT_NEAR(aGem.mMeshPosition().x, spot.x, 0.05f);
        EXPECT_NEAR(aGem.mMeshPosition().z, spot.z, 0.05f);
    }

    engine::Harness h;
    clEngine* engine = nullptr;
    clDispenser* dispenser = nullptr;
};

TEST_F(ItemRunTest, AGemComesEachSecondAtAFreeSpotFirstAtSpotZeroUntilSixteenLie) {
    startRun();
    parkBall();
    std::vector<int> releasedAt;
    std::size_t inPlay = 0;
    // The sixteenth gem is due at frame 15 * 64 = 960, so the last 320 of the 1280 frames show
    // that no seventeenth follows.
    for (int frame = 1; frame <= 20 * kSecond; ++frame) {
        h.frame();
        const std::size_t now = gemsInPlay().size();
        ASSERT_GE(now, inPlay) << "nothing takes a gem away";
        // One entry per frame at most, so two gems released together would leave the list short of
        // sixteen.
        if (now > inPlay) releasedAt.push_back(frame);
        inPlay = now;
    }
    ASSERT_EQ(releasedAt.size(), 16u) << "no more than sixteen on the field";
    // The first in the run's first frame, the others each time a full second has built up
    // again from the frame time carried over.
    for (std::size_t k = 0; k < releasedAt.size(); ++k)
        EXPECT_EQ(releasedAt[k], k == 0 ? 1 : static_cast<int>(k) * kSecond) << "gem " << k;

    // A set drops duplicates, so sixteen entries at the end mean that no two gems share a spot.
    std::set<std::int32_t> spots;
    for (std::int32_t slot = 0; slot < clDispenser::cITEM_SLOT_COUNT; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const clItem* gem = gemInSlot(slot);
        ASSERT_NE(gem, nullptr);
        // The dispenser's record of the slot and the gem itself must name the same spot.
        EXPECT_EQ(gem->pNodeIdx, dispenser->pItemNodes[static_cast<std::size_t>(slot)].pIdx);
        EXPECT_EQ(gem->mState(), clItem::enState::Wait);
        expectOnSpot(*gem);
        spots.insert(gem->pNodeIdx);
    }
    EXPECT_EQ(gemInSlot(0)->pNodeIdx, 0) << "every run's first gem stands on spot 0";
    EXPECT_EQ(spots.size(), 16u);
    // The list counts inactive gems too, so the pool holds no spare beyond those in play.
    EXPECT_EQ(clGameRefs::pAssetManager->mList(clAssetManager::cASSETLIST_ITEMS).size(), 16u)
        << "the pool of five grew to sixteen";

    const nlohmann::json s = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(s.contains("clItem"));
    EXPECT_EQ(s["clItem"]["gems"].size(), 16u);
}

TEST_F(ItemRunTest, AThingOnTheTriggerLayerAtSpotZeroHoldsTheFirstGemBack) {
    // Made before the run starts, because the first gem is due in the very first frame.
    engine::SceneObject& cover = h.scene().createObject("Cover");
    // Only the layer and the collider matter to the test: they make the spot count as taken.
    cover.setLayer(h.scene().layers().index(clGameDefs::cLAYERMASK_TRIGGER));
    cover.transform().setPosition(clItem::cNODES_POSITION[0]);
    cover.addComponent<engine::SphereCollider>().setRadius(0.3f);
    startRun();
    parkBall();
    // Half a second is plenty: an uncovered spot would have had its gem in frame 1.
    h.runFrames(kSecond / 2);
    EXPECT_TRUE(gemsInPlay().empty());
    h.scene().destroy(cover);
    // This ends at frame 96, past the new attempt at 64 and before the next at 128, so exactly one
    // gem is expected.
    h.runFrames(kSecond);
    ASSERT_EQ(gemsInPlay().size(), 1u) << "the same slot is tried again a second later";
    EXPECT_EQ(gemsInPlay()[0]->pNodeIdx, 0);
}

TEST_F(ItemRunTest, TheBallCollectsTheFirstGemForOneAndFreesItsSlot) {
    startRun();
    // The ball is not parked here; its own circling brings it to spot 0 within the two seconds
    // allowed.
    ASSERT_TRUE(h.runUntil([] { return clGameData::pProperties.pTokens > 0; }, 2 * kSecond));
    EXPECT_EQ(clGameData::pProperties.pTokens, 1);
    EXPECT_EQ(gemInSlot(0), nullptr) << "the gem went back to its pool";
    // The slot has to be released along with the gem, or the dispenser would go on treating it as
    // taken.
    EXPECT_FALSE(dispenser->pItemNodes[0].pActive);
    EXPECT_EQ(effectsAt(clGameDefs::cPARTICLE_COLLECT_GEM, 0), 1u);
    EXPECT_EQ(playing(clGameDefs::cSOUND_MONEY).size(), 1u);
    EXPECT_TRUE(playing(clGameDefs::cSOUND_MONEY_SPLASH).empty());
}

TEST_F(ItemRunTest, AVehicleSmashesAGemWithoutCountingItAndFreesItsSlot) {
    startRun();
    parkBall();
    // Gem 0 comes in the first frame and the next not before frame 64, so it is alone on the
    // field.
    h.runFrames(kSecond / 2);
    clItem* gem = gemInSlot(0);
    ASSERT_NE(gem, nullptr);
    // The gem must have settled on its spot, or the contact would test another state.
    ASSERT_EQ(gem->mState(), clItem::enState::Wait);

    // A parked car of kind A right over the gem.
    auto car = h.runtime().templates().instantiate(h.scene(), "Game/Enemies/Enemy_A");
    ASSERT_TRUE(car);
    car->transform().setPosition({gem->mMeshPosition().x, 0.0f, gem->mMeshPosition().z});
    // One frame is enough for the contact to be found and handled.
    h.frame();

    EXPECT_FALSE(gem->object().activeSelf());
    EXPECT_FALSE(dispenser->pItemNodes[0].pActive);
    EXPECT_EQ(clGameData::pProperties.pTokens, 0) << "only the ball's own contact counts";
    EXPECT_EQ(effectsAt(clGameDefs::cPARTICLE_EXPLODE_GEM, 0), 1u);
    const std::vector<float> splash = playing(clGameDefs::cSOUND_MONEY_SPLASH);
    // Fatal, because the pitch checks read the first entry.
    ASSERT_EQ(splash.size(), 1u);
    // The splash may vary in pitch by a tenth either way, so the range is tested and not one
    // value.
    EXPECT_GE(splash[0], 0.9f);
    EXPECT_LE(splash[0], 1.1f);
    EXPECT_TRUE(playing(clGameDefs::cSOUND_MONEY).empty());
}

} // namespace
