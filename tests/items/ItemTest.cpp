// The gem on its own: the real template released on each spot, the pop-up and the spin frame by
// frame, pause, and what each kind of contact does. A headless scene with the game's playfield and
// sound manager; frames of 1/64 s put the end of the pop-up (0.25 s) and the moment the gem turns
// touchable (0.125 s) on exact frames.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clItem.h"
#include "playfield/clPlayfield.h"
#include "presentation/PresentationComponents.h"
#include "sound/SoundComponents.h"
#include "sound/clSoundManager.h"
#include "tests/support/InPlayFixture.h"

namespace {

using engine::Vec3;

constexpr double kDt = 1.0 / 64.0;
constexpr std::int32_t cITEM = clGameDefs::cGAME_ELEMENT_ITEM;
const std::string cPATH = std::string(clItemDefs::cASSET_PATH) + "A";

// Rotations equal up to sign (q and -q turn alike).
void expectSameTurn(const engine::Quat& aActual, const engine::Quat& aExpected) {
    EXPECT_NEAR(std::abs(glm::dot(aActual, aExpected)), 1.0f, 1e-5f);
}

class ItemTest : public InPlayFixture {
protected:
    ItemTest() : InPlayFixture(kDt) {}

    // The gem as its pool makes it: under the gems' folder, switched off until released.
    clItem_A& make() {
        auto o = h.runtime().templates().instantiate(h.scene(), cPATH, folder(cITEM));
        if (!o) throw std::runtime_error("no template " + cPATH);
        o->setName(clItemDefs::cTYPES_DEF()[0].pName);
        o->setActive(false);
        return *o->getComponent<clItem_A>();
    }
    // Released as the pools do it: set up, then switched on.
    static void release(clItem_A& aGem, std::int32_t aSlot, std::int32_t aSpot) {
        aGem.mDefaults(cITEM, clItemDefs::cITEM_A, aSlot, aSpot);
        aGem.object().setActive(true);
    }
    // Effects of that name fired into the playfield's particle folder.
    std::vector<engine::Transform*> effects(std::string_view aName) const {
        std::vector<engine::Transform*> out;
        for (engine::Transform* t : folder(clGameDefs::cGAME_ELEMENT_PARTICLE)->children())
            // Finished effects wait switched off in the folder for their next firing.
            if (t->object().name() == aName && t->object().activeSelf()) out.push_back(t);
        return out;
    }
    // The pitches of the sources now playing sound aIdx.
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
    static float height(const clItem& aGem) { return aGem.mMeshPosition().y; }
};

// [SECTION] Placement

TEST_F(ItemTest, EachSpotPutsTheRisenGemOnItsTableSpotWhereTheDispenserLooksForIt) {
    clItem_A& gem = make();
    const engine::LayerMask trigger = h.scene().layers().mask(clGameDefs::cLAYERMASK_TRIGGER);
    std::vector<engine::Collider*> found;
    // One gem released again and again, as its pool does: every release starts from scratch.
    for (std::int32_t spot = 0; spot < clItem::cNODE_COUNT; ++spot) {
        SCOPED_TRACE("spot " + std::to_string(spot));
        const std::vector<engine::Transform*> before = effects(clGameDefs::cPARTICLE_SPAWN_GEM);
        release(gem, 15 - spot, spot);
        EXPECT_EQ(gem.pIndex, 15 - spot);
        EXPECT_EQ(gem.pNodeIdx, spot);
        EXPECT_EQ(gem.pAngle, 0.0f);
        EXPECT_FALSE(gem.pCollider->enabled()) << "untouchable as it leaves the ground";
        EXPECT_EQ(gem.transform().position(), clItem_A::cDEFAULT_POSITION);
        EXPECT_EQ(gem.pMesh->transform().localPosition(), clItem::cMESH_POSITION);
        expectSameTurn(gem.pMesh->transform().rotation(), engine::kIdentityQuat);
        EXPECT_FLOAT_EQ(height(gem), -1.25f);

        std::vector<engine::Transform*> spawn = effects(clGameDefs::cPARTICLE_SPAWN_GEM);
        ASSERT_EQ(spawn.size(), before.size() + 1);
        // The new one: a fresh build or a finished one fired again, wherever it sits.
        std::erase_if(spawn, [&](engine::Transform* t) {
            return std::find(before.begin(), before.end(), t) != before.end();
        });
        ASSERT_EQ(spawn.size(), 1u);
        const Vec3 at = spawn.front()->position();
        EXPECT_NEAR(at.x, gem.mMeshPosition().x, 1e-4f);
        EXPECT_NEAR(at.z, gem.mMeshPosition().z, 1e-4f);

        h.runFrames(16);
        const Vec3 expected = clItem::cNODES_POSITION[static_cast<std::size_t>(spot)];
        const Vec3 p = gem.mMeshPosition();
        EXPECT_NEAR(p.x, expected.x, 0.05f);
        EXPECT_NEAR(p.z, expected.z, 0.05f);
        EXPECT_FLOAT_EQ(p.y, expected.y);

        found.clear();
        h.scene().physics().overlapSphere(expected, 0.5f, trigger, found);
        ASSERT_EQ(found.size(), 1u) << "the dispenser sees the gem standing there";
        EXPECT_EQ(found[0], gem.pCollider.get());
        EXPECT_TRUE(found[0]->object().compareTag(clGameDefs::cTAG_ITEM)) << "the ball counts it";
    }
}

// [SECTION] Pop-up and spin

TEST_F(ItemTest, PopsUpInAQuarterSecondTouchableFromTheEighthAndSpinsHalfATurnASecond) {
    clItem_A& gem = make();
    release(gem, 0, 4);
    float last = height(gem);
    for (int n = 1; n <= 160; ++n) {
        h.frame();
        SCOPED_TRACE("frame " + std::to_string(n));
        const float y = height(gem);
        if (n < 16) {
            EXPECT_GT(y, last) << "rising every frame";
            EXPECT_LT(y, 1.25f);
            EXPECT_TRUE(gem.pMove.pEnabled);
        } else {
            EXPECT_EQ(y, 1.25f) << "lands exactly on the top, never past it";
            EXPECT_FALSE(gem.pMove.pEnabled);
        }
        if (n == 8) {
            EXPECT_EQ(y, 0.0f) << "halfway up at half the time (smoothstep)";
        }
        // Touchable only once more than an eighth of a second has passed.
        EXPECT_EQ(gem.pCollider->enabled(), n >= 9);
        EXPECT_EQ(gem.mState(), n < 16 ? clItem::enState::Rise : clItem::enState::Wait);

        EXPECT_FLOAT_EQ(gem.pAngle, 180.0f * static_cast<float>(n * kDt));
        const engine::Quat spin = engine::angleAxis(gem.pAngle, {0, 1, 0});
        expectSameTurn(gem.pMesh->transform().rotation(), spin);
        expectSameTurn(gem.pShadow->transform().rotation(), spin);
        last = y;
    }
    EXPECT_FLOAT_EQ(gem.pAngle, 450.0f) << "the angle runs on past a full turn";
    const Vec3 spot = clItem::cNODES_POSITION[4];
    EXPECT_NEAR(gem.mMeshPosition().x, spot.x, 0.05f) << "the spin turns the gem in place";
    EXPECT_NEAR(gem.mMeshPosition().z, spot.z, 0.05f);
}

TEST_F(ItemTest, PauseFreezesThePopUpAndTheSpinAndLeavesTheColliderAsItWas) {
    clItem_A& gem = make();
    release(gem, 0, 0);
    for (const int until : {4, 12}) { // before and after the collider came on
        SCOPED_TRACE("paused at frame " + std::to_string(until));
        while (gem.pMove.pTime < static_cast<float>(until * kDt)) h.frame();
        const float y = height(gem), angle = gem.pAngle, time = gem.pMove.pTime;
        const bool touchable = gem.pCollider->enabled();
        clGameData::pPaused = true;
        h.runFrames(20);
        EXPECT_EQ(height(gem), y);
        EXPECT_EQ(gem.pAngle, angle);
        EXPECT_EQ(gem.pMove.pTime, time);
        EXPECT_EQ(gem.pCollider->enabled(), touchable);
        clGameData::pPaused = false;
        h.frame();
        EXPECT_GT(gem.pAngle, angle) << "and goes on where it stopped";
    }
}

// [SECTION] Contacts

// Something tagged aTag, tall enough to meet the gem at any height, standing on the spot from the
// moment of release: the contact can only begin when the gem's collider comes on.
TEST_F(ItemTest, EachTagThatTouchesTheGemGetsItsOwnEffectAndSound) {
    struct Case {
        const char* tag;
        const char* effect; // null: none
        std::int32_t sound; // -1: none
        bool pitched;       // the splash's pitch varies
        bool ends;          // the gem goes
    };
    const Case cases[] = {
        {clGameDefs::cTAG_PLAYER, clGameDefs::cPARTICLE_COLLECT_GEM, clGameDefs::cSOUND_MONEY,
         false, true},
        {clGameDefs::cTAG_ENEMY, clGameDefs::cPARTICLE_EXPLODE_GEM, clGameDefs::cSOUND_MONEY_SPLASH,
         true, true},
        {clGameDefs::cTAG_SPECIAL, nullptr, clGameDefs::cSOUND_MONEY_SPLASH, true, true},
        {clGameDefs::cTAG_PROJECTILE, nullptr, -1, false, false},
        {"player", nullptr, -1, false, false}, // the tag test is exact
    };
    const char* allEffects[] = {clGameDefs::cPARTICLE_COLLECT_GEM,
                                clGameDefs::cPARTICLE_EXPLODE_GEM};
    const std::int32_t allSounds[] = {clGameDefs::cSOUND_MONEY, clGameDefs::cSOUND_MONEY_SPLASH};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        clGameRefs::pSoundManager->mStopSound();
        clItem_A& gem = make();
        release(gem, 3, 0);
        engine::SceneObject& other = h.scene().createObject("Toucher");
        other.setTag(c.tag);
        other.transform().setPosition(clItem::cNODES_POSITION[0]);
        auto& box = other.addComponent<engine::BoxCollider>();
        box.setSize({1.0f, 8.0f, 1.0f});
        box.setTrigger(true);
        // Effects of the cases before are gone, whether they had run out yet or not.
        for (engine::Transform* t : folder(clGameDefs::cGAME_ELEMENT_PARTICLE)->children())
            h.scene().destroy(t->object());

        int goneAt = 0;
        for (int n = 1; n <= 30 && !goneAt; ++n) {
            h.frame();
            if (!gem.object().activeSelf()) goneAt = n;
        }
        // The collider comes on in frame 9's step; the contact is found in the next frame.
        EXPECT_EQ(goneAt, c.ends ? 10 : 0);
        for (const char* e : allEffects)
            EXPECT_EQ(effects(e).size(), c.effect && std::string_view(c.effect) == e ? 1u : 0u)
                << e;
        if (c.effect) {
            const Vec3 at = effects(c.effect).back()->position();
            EXPECT_NEAR(at.x, clItem::cNODES_POSITION[0].x, 0.05f);
            EXPECT_NEAR(at.z, clItem::cNODES_POSITION[0].z, 0.05f);
        }
        for (const std::int32_t s : allSounds) {
            const std::vector<float> pitches = playing(s);
            if (s != c.sound) {
                EXPECT_TRUE(pitches.empty()) << "sound " << s;
                continue;
            }
            ASSERT_EQ(pitches.size(), 1u) << "sound " << s << " once";
            if (c.pitched) {
                EXPECT_GE(pitches[0], clItem_A::cSPLASH_PITCH_MIN);
                EXPECT_LE(pitches[0], clItem_A::cSPLASH_PITCH_MAX);
            } else {
                EXPECT_EQ(pitches[0], 1.0f);
            }
        }
        h.scene().destroy(other);
        h.scene().destroy(gem.object());
        h.frame();
    }
}

TEST_F(ItemTest, TheBallAndAVehicleReachingTheGemInOneFrameEndItOnce) {
    clItem_A& gem = make();
    release(gem, 0, 0);
    for (const char* tag : {clGameDefs::cTAG_PLAYER, clGameDefs::cTAG_ENEMY}) {
        engine::SceneObject& other = h.scene().createObject(tag);
        other.setTag(tag);
        other.transform().setPosition(clItem::cNODES_POSITION[0]);
        auto& box = other.addComponent<engine::BoxCollider>();
        box.setSize({1.0f, 8.0f, 1.0f});
        box.setTrigger(true);
    }
    h.runFrames(10);
    ASSERT_FALSE(gem.object().activeSelf());
    EXPECT_EQ(effects(clGameDefs::cPARTICLE_COLLECT_GEM).size() +
                  effects(clGameDefs::cPARTICLE_EXPLODE_GEM).size(),
              1u);
    EXPECT_EQ(playing(clGameDefs::cSOUND_MONEY).size() +
                  playing(clGameDefs::cSOUND_MONEY_SPLASH).size(),
              1u);
}

// [SECTION] State summary

TEST_F(ItemTest, TheSummaryListsTheGemsInPlayWhileAnyGemExists) {
    auto summary = [this] { return engine::StateSummary::instance().build(h.scene()); };
    EXPECT_FALSE(summary().contains("clItem"));
    clItem_A& pooled = make();
    clItem_A& gem = make();
    ASSERT_TRUE(summary().contains("clItem"));
    EXPECT_TRUE(summary()["clItem"]["gems"].empty()) << "pooled gems are not in play";

    release(gem, 2, 8);
    h.frame();
    nlohmann::json s = summary()["clItem"]["gems"];
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["kind"], "Item_A");
    EXPECT_EQ(s[0]["state"], "Rise");
    EXPECT_EQ(s[0]["pIndex"], 2);
    EXPECT_EQ(s[0]["pNodeIdx"], 8);
    EXPECT_EQ(s[0]["pCollider"], false);
    h.runFrames(20);
    s = summary()["clItem"]["gems"];
    EXPECT_EQ(s[0]["state"], "Wait");
    EXPECT_EQ(s[0]["pCollider"], true);
    EXPECT_NEAR(s[0]["position"][0].get<float>(), clItem::cNODES_POSITION[8].x, 0.05f);
    EXPECT_NEAR(s[0]["position"][1].get<float>(), 1.25f, 1e-6f);
    EXPECT_NEAR(s[0]["position"][2].get<float>(), clItem::cNODES_POSITION[8].z, 0.05f);

    h.scene().destroy(gem.object());
    h.frame();
    EXPECT_TRUE(summary().contains("clItem")) << "one gem is still alive";
    h.scene().destroy(pooled.object());
    h.frame();
    EXPECT_FALSE(summary().contains("clItem"));
}

} // namespace
