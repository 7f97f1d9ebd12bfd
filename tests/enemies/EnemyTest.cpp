// The traffic: the twenty-six vehicle templates, driving along the lanes, the end-of-lane
// switch-off, the motor window, and the shots that vehicles swallow. Vehicles run in a headless
// scene with the game's own playfield and sound manager, at a frame time of a quarter second so
// that positions along the lanes stay exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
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
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/Templates.h"
#include "playfield/EnemyComponents.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clEnemyKinds.h"
#include "playfield/clPlayfield.h"
#include "presentation/PresentationComponents.h"
#include "sound/SoundComponents.h"
#include "sound/clSoundManager.h"
#include "tests/support/InPlayFixture.h"

namespace {

using engine::Vec3;

constexpr float kDt = 0.25f;
constexpr std::int32_t cENEMY = clGameDefs::cGAME_ELEMENT_ENEMY;

// Kind B with a hook that writes down each end of a trip.
class clEnemyProbe : public clEnemy_B {
public:
    void mDisabled() override { pActiveAtDisable.push_back(object().activeSelf()); }
    std::vector<bool> pActiveAtDisable; // the object's own active flag at each call
};

std::string letter(int aKind) {
    return std::string(1, static_cast<char>('A' + aKind));
}

// A vehicle's position measured along its lane's direction of travel.
float along(const clEnemy& aEnemy) {
    const auto& lane = clEnemy::cNODES[static_cast<std::size_t>(aEnemy.pNodeIdx)];
    return aEnemy.transform().position()[lane.pAxis];
}

class EnemyTest : public InPlayFixture {
protected:
    EnemyTest()
        : InPlayFixture(kDt, [](engine::ComponentRegistry& r) {
              registerEnemyComponents(r);
              r.add<clEnemyProbe>("clEnemyProbe");
          }) {}

    void SetUp() override {
        InPlayFixture::SetUp();
        clGameData::pGame.pTransit = true;
    }

    static std::string path(int aKind) {
        return std::string(clEnemyDefs::cASSET_PATH) +
               clEnemyDefs::cTYPES_DEF()[static_cast<std::size_t>(aKind)].pAssetPath;
    }

    // A kind as its pool makes it: under the enemies' folder, switched off until released.
    clEnemyKind& make(int aKind) {
        auto o = h.runtime().templates().instantiate(h.scene(), path(aKind),
                                                     folder(clGameDefs::cGAME_ELEMENT_ENEMY));
        if (!o) throw std::runtime_error("no template " + path(aKind));
        o->setActive(false);
        return *o->getComponent<clEnemyKind>();
    }
    // Kind B's template with the probe in place of its own component.
    clEnemyProbe& makeProbe() {
        std::ifstream file(std::string(GYROLLA_RESOURCE_DIR) + "/" + path(1) + ".json");
        nlohmann::json doc = nlohmann::json::parse(file);
        doc["components"][0]["type"] = "clEnemyProbe";
        auto o = h.runtime().templates().instantiateText(h.scene(), doc.dump(), "probe.json",
                                                         folder(cENEMY));
        if (!o) throw std::runtime_error("bad probe template");
        return *o->getComponent<clEnemyProbe>();
    }
    // Release as the dispenser does it through the pools: set up, then switched on.
    static void release(clEnemyKind& aEnemy, int aLane, float aSpeed, float aStartTime) {
        aEnemy.mDefaults(cENEMY, aEnemy.pKind, aLane, aSpeed, aStartTime);
        aEnemy.object().setActive(true);
    }
    // Standing still at a point of its lane, the way a slow frame would leave it.
    void placeAlong(clEnemyKind& aEnemy, float aCoordinate) {
        const auto& lane = clEnemy::cNODES[static_cast<std::size_t>(aEnemy.pNodeIdx)];
        Vec3 p = aEnemy.transform().position();
        p[lane.pAxis] = aCoordinate;
        aEnemy.transform().setPosition(p);
    }

    clSoundManager& sound() { return *clGameRefs::pSoundManager; }
    // The volume of the slot playing that sound id, or -1 when none plays it.
    float volumeOf(std::int32_t aSoundID) {
        for (std::size_t i = 1; i < sound().mGetAudio().size(); ++i) {
            const auto& slot = sound().mGetAudio()[i];
            if (slot.pID == aSoundID && slot.pSource->isPlaying()) return slot.pSource->volume();
        }
        return -1;
    }
    // The clip of the slot that was given that sound id, or null.
    const engine::AudioClip* clipOf(std::int32_t aSoundID) {
        for (std::size_t i = 1; i < sound().mGetAudio().size(); ++i)
            if (sound().mGetAudio()[i].pID == aSoundID)
                return sound().mGetAudio()[i].pSource->clip();
        return nullptr;
    }
    int effects() const {
        int n = 0;
        for (engine::Transform* child : folder(clGameDefs::cGAME_ELEMENT_PARTICLE)->children())
            n += child->object().name() == clGameDefs::cPARTICLE_PROJECTILE_HIT ? 1 : 0;
        return n;
    }
    engine::SceneObject& shot(const std::string& aName, const std::string& aTag,
                              const Vec3& aPosition) {
        engine::SceneObject& o = h.scene().createObject(aName);
        o.setTag(aTag);
        o.transform().setPosition(aPosition);
        o.addComponent<engine::SphereCollider>().setRadius(0.2f);
        return o;
    }
};

// [SECTION] Templates

TEST_F(EnemyTest, EveryKindLoadsAsAVehicleWithItsComponentTriggerAndMotor) {
    for (int k = 0; k < clEnemyDefs::cTYPE_COUNT; ++k) {
        SCOPED_TRACE(path(k));
        engine::LogCapture::instance().reset();
        auto o = h.runtime().templates().instantiate(h.scene(), path(k));
        ASSERT_TRUE(o);
        EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
        EXPECT_EQ(o->tag(), clGameDefs::cTAG_ENEMY);
        EXPECT_EQ(h.scene().layers().name(o->layer()), clGameDefs::cLAYERMASK_ENEMY);

        auto* enemy = o->getComponent<clEnemyKind>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_TRUE(h.runtime().registry().isA("clEnemy_" + letter(k), *enemy));
        EXPECT_EQ(enemy->pKind, k);

        const auto* box = o->getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        // The body sits inside the trigger, standing on the road.
        ASSERT_TRUE(enemy->pMesh);
        const Vec3 body = enemy->pMesh->transform().position();
        const Vec3 half = box->size() * 0.5f;
        EXPECT_LE(glm::abs(body - box->center()).x, half.x);
        EXPECT_LE(glm::abs(body - box->center()).z, half.z);
        EXPECT_LT(box->center().y - half.y, 0.2f);

        // The paint that the game reads is the body's.
        const auto* paint = enemy->pMesh->getComponent<engine::MeshRenderer>();
        ASSERT_NE(paint, nullptr);
        ASSERT_GT(paint->materialCount(), 0u);
        EXPECT_EQ(enemy->pColor, paint->sharedMaterial()->color("_MainColor"));

        // A soft shadow: something see-through below the shadow object, on the ground.
        ASSERT_TRUE(enemy->pShadow);
        EXPECT_TRUE(enemy->pShadow->transform().isChildOf(o->transform()));
        std::vector<engine::MeshRenderer*> shadows;
        enemy->pShadow->getComponentsInChildren(shadows, true);
        ASSERT_EQ(shadows.size(), 1u);
        EXPECT_TRUE(shadows[0]->sharedMaterial()->transparent());
        EXPECT_LT(shadows[0]->transform().position().y, 0.1f);

        // The nose is local -z: the headlights are ahead of the middle, the tail lights behind.
        std::vector<engine::MeshRenderer*> parts;
        o->getComponentsInChildren(parts, true);
        int head = 0, tail = 0;
        for (const auto* part : parts) {
            const std::string& name = part->object().name();
            const float z = part->transform().position().z - box->center().z;
            if (name.starts_with("HeadLight")) {
                ++head;
                EXPECT_LT(z, 0) << name;
            } else if (name.starts_with("TailLight")) {
                ++tail;
                EXPECT_GT(z, 0) << name;
            }
        }
        EXPECT_GT(head, 0);
        EXPECT_GT(tail, 0);

        // One of the three motor loops, none playing at rest.
        EXPECT_GE(enemy->pEngineSound.pID, clGameDefs::cSOUND_MOTOR_CAR);
        EXPECT_LE(enemy->pEngineSound.pID, clGameDefs::cSOUND_MOTOR_BIKE);
        EXPECT_EQ(enemy->pEngineSound.pIdx, -1);
        EXPECT_FALSE(enemy->pEngineSound.pEnabled);
        // The window holds the centre, and every lane leads out of it before the lane ends, so
        // no loop is left playing on a vehicle that has switched itself off.
        const float w = enemy->pEngineSound.pDistance;
        EXPECT_GT(w, 0);
        for (const auto& lane : clEnemy::cNODES) {
            const float far = lane.pSign * clEnemy::cAUDIO_CENTER_POSITION[lane.pAxis] + w;
            EXPECT_LT(far, lane.pSign * lane.pEnd[lane.pAxis]);
            EXPECT_GT(far - 2 * w, lane.pSign * lane.pStart[lane.pAxis]);
        }
    }
}

// [SECTION] Lanes

TEST_F(EnemyTest, ReleaseStartsAtTheLaneAheadByTheStartTimeFacingTheWayOfTravel) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_C);
    const struct {
        int lane;
        Vec3 start;     // after 0.5 s of head start at 20 units a second
        Vec3 travel;    // direction of travel
        Vec3 nextFrame; // after one more frame
    } kCases[] = {
        {0, {70, 0, -1.6f}, {-1, 0, 0}, {65, 0, -1.6f}},
        {1, {23.6f, 0, -35}, {0, 0, 1}, {23.6f, 0, -30}},
        {2, {-15, 0, -8.3f}, {1, 0, 0}, {-10, 0, -8.3f}},
        {3, {16.5f, 0, 60}, {0, 0, -1}, {16.5f, 0, 55}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("lane " + std::to_string(c.lane));
        release(enemy, c.lane, 20.0f, 0.5f);
        EXPECT_TRUE(enemy.pEnabled);
        EXPECT_EQ(enemy.pType, cENEMY);
        EXPECT_EQ(enemy.pID, clEnemyDefs::cENEMY_C);
        EXPECT_EQ(enemy.transform().position(), c.start);
        // The model's nose, local -z, points along the lane.
        const Vec3 nose = enemy.transform().rotation() * Vec3(0, 0, -1);
        EXPECT_NEAR(glm::distance(nose, c.travel), 0.0f, 1e-5f);
        h.frame();
        EXPECT_EQ(enemy.transform().position(), c.nextFrame);
    }
}

TEST_F(EnemyTest, LeavesOnlyOncePastTheEndOfItsLane) {
    clEnemyProbe& enemy = makeProbe();
    const struct {
        int lane;
        int framesToEnd; // at 20 units a second, a quarter second a frame: 5 units a frame
    } kCases[] = {{0, 21}, {1, 19}, {2, 21}, {3, 23}};
    for (const auto& c : kCases) {
        SCOPED_TRACE("lane " + std::to_string(c.lane));
        enemy.pActiveAtDisable.clear();
        release(enemy, c.lane, 20.0f, 0.0f);
        h.runFrames(c.framesToEnd);
        const auto& lane = clEnemy::cNODES[static_cast<std::size_t>(c.lane)];
        ASSERT_EQ(along(enemy), lane.pEnd[lane.pAxis]) << "exactly on the end";
        EXPECT_TRUE(enemy.object().activeSelf());
        EXPECT_TRUE(enemy.pActiveAtDisable.empty());
        h.frame();
        EXPECT_FALSE(enemy.object().activeSelf());
        EXPECT_EQ(enemy.pActiveAtDisable, std::vector<bool>{true}) << "told first, then off";
        h.frame();
        EXPECT_EQ(enemy.pActiveAtDisable.size(), 1u);
    }
}

TEST_F(EnemyTest, AHeadStartBeyondTheLaneEndIsNotCutShortButEndsTheTripAtTheNextStep) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_A);
    release(enemy, 2, 20.0f, 10.0f);
    EXPECT_EQ(enemy.transform().position().x, 175.0f);
    EXPECT_TRUE(enemy.object().activeSelf());
    h.frame();
    EXPECT_FALSE(enemy.object().activeSelf());
}

TEST_F(EnemyTest, DrivesOnlyWhileTrafficMayMoveAndTheGameRuns) {
    const struct {
        bool paused, transit, drives;
    } kCases[] = {
        {false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_D);
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.paused ? "paused" : "running") +
                     (c.transit ? ", in transit" : ", held"));
        clGameData::pPaused = c.paused;
        clGameData::pGame.pTransit = c.transit;
        // At the near edge of the motor window, so a step would start the loop too.
        release(enemy, 0, 20.0f, 0.0f);
        placeAlong(enemy, clEnemy::cAUDIO_CENTER_POSITION.x + enemy.pEngineSound.pDistance + 5);
        const std::int32_t ids = sound().mGetSoundID();
        h.frame();
        EXPECT_EQ(along(enemy), c.drives ? 40.0f : 45.0f);
        EXPECT_EQ(enemy.pEngineSound.pEnabled, c.drives);
        EXPECT_EQ(sound().mGetSoundID(), ids + (c.drives ? 1 : 0));
        // Released afresh, the window starts where the vehicle is.
        enemy.pEngineSound.pEnabled = false;
        sound().mStopSound();
        enemy.pEngineSound.pIdx = -1;
    }
    // Not released: it stands, whatever the run does.
    clGameData::pPaused = false;
    clGameData::pGame.pTransit = true;
    clEnemyKind& parked = make(clEnemyDefs::cENEMY_E);
    parked.object().setActive(true);
    const Vec3 before = parked.transform().position();
    h.frame();
    EXPECT_EQ(parked.transform().position(), before);
}

TEST_F(EnemyTest, ReleasedAgainItStartsAfreshOnItsNewLane) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_F);
    release(enemy, 0, 20.0f, 0.0f);
    h.runFrames(6);
    enemy.pMesh->transform().setLocalRotation(
        engine::angleAxis(10, {0, 0, 1})); // a cut-short wobble
    enemy.pImpact = {true, 0.05f, 2};
    enemy.object().setActive(false);

    release(enemy, 3, 10.0f, 1.0f);
    EXPECT_EQ(enemy.pNodeIdx, 3);
    EXPECT_EQ(enemy.pSpeed, 10.0f);
    EXPECT_EQ(enemy.transform().position(), Vec3(16.5f, 0, 60));
    EXPECT_EQ(enemy.pMesh->transform().localRotation(), engine::kIdentityQuat);
    EXPECT_FALSE(enemy.pImpact.pEnabled);
    EXPECT_EQ(enemy.pImpact.pTime, 0.0f);
}

TEST_F(EnemyTest, ANumberThatIsNoLaneIsRefused) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_G);
    for (int lane : {-1, 4}) {
        enemy.mDefaults(cENEMY, enemy.pKind, lane, 20.0f, 0.0f);
        EXPECT_FALSE(enemy.pEnabled);
        EXPECT_TRUE(
            engine::LogCapture::instance().contains("there is no lane " + std::to_string(lane)));
    }
}

TEST_F(EnemyTest, EachKindPlacesItsShadowOrLeavesItWhereTheTemplatePutIt) {
    // Kinds whose set-up places the shadow, and where; every other kind leaves it alone.
    const std::string placedAtMiddle = "AENPST", placedTowardsTail = "WZ";
    const Vec3 moved(0.4f, 0.1f, -0.7f);
    for (int k = 0; k < clEnemyDefs::cTYPE_COUNT; ++k) {
        SCOPED_TRACE("kind " + letter(k));
        clEnemyKind& enemy = make(k);
        enemy.pShadow->transform().setLocalPosition(moved);
        release(enemy, 1, 20.0f, 0.0f);
        const Vec3 expected = placedAtMiddle.find(letter(k)) != std::string::npos ? Vec3(0)
                              : placedTowardsTail.find(letter(k)) != std::string::npos
                                  ? Vec3(0, 0, 0.3f)
                                  : moved;
        EXPECT_EQ(enemy.pShadow->transform().localPosition(), expected);
    }
}

TEST_F(EnemyTest, OnlyTheLanesAlongZWobbleAndTheWobbleSettlesBack) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_H);
    auto tilt = [&] { return glm::degrees(glm::angle(enemy.pMesh->transform().localRotation())); };
    for (int lane : {0, 1, 2, 3}) {
        SCOPED_TRACE("lane " + std::to_string(lane));
        release(enemy, lane, 0.0f, 0.0f);
        enemy.pImpact = {true, 0.0f, 1};
        enemy.pDeltaTime = 0.05f;
        std::vector<float> tilts;
        for (int step = 0; step < 9; ++step) {
            enemy.mImpact();
            tilts.push_back(tilt());
        }
        if (lane == 0 || lane == 2) {
            EXPECT_EQ(tilts, std::vector<float>(9, 0.0f));
            continue;
        }
        EXPECT_NEAR(tilts[0], 5.0f, 1e-3f); // half way up: the smoothstep's middle
        EXPECT_NEAR(tilts[1], 10.0f, 1e-3f);
        EXPECT_NEAR(tilts[3], 10.0f, 1e-3f) << "held for a tenth of a second";
        EXPECT_NEAR(tilts[5], 5.0f, 1e-3f) << "half way back after another tenth";
        EXPECT_NEAR(tilts[7], 0.0f, 1e-3f);
        EXPECT_EQ(enemy.pImpact.pCtrl, 4);
    }
}

// [SECTION] Motor sound

TEST_F(EnemyTest, TheMotorWindowHasItsNearEdgeInsideAndItsFarEdgeOutside) {
    // c = (20, 0, -4) and a window of 20 units: x in 0 .. 40, z in -24 .. 16.
    const struct {
        int lane;
        float at;
        bool heard;
    } kCases[] = {
        {0, 40, true},  {0, 40.01f, false},  {0, 0, false},   {0, 0.01f, true},
        {2, 0, true},   {2, -0.01f, false},  {2, 40, false},  {2, 39.99f, true},
        {1, -24, true}, {1, -24.01f, false}, {1, 16, false},  {1, 15.99f, true},
        {3, 16, true},  {3, 16.01f, false},  {3, -24, false}, {3, -23.99f, true},
    };
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_B);
    ASSERT_EQ(enemy.pEngineSound.pDistance, 20.0f);
    for (const auto& c : kCases) {
        SCOPED_TRACE("lane " + std::to_string(c.lane) + " at " + std::to_string(c.at));
        release(enemy, c.lane, 0.0f, 0.0f);
        placeAlong(enemy, c.at);
        h.frame();
        EXPECT_EQ(enemy.pEngineSound.pEnabled, c.heard);
        EXPECT_EQ(enemy.pEngineSound.pIdx >= 0, c.heard);
        if (c.heard) {
            EXPECT_TRUE(sound().mIsSoundPlaying(enemy.pEngineSound.pID, enemy.pEngineSound.pIdx));
        }
        sound().mStopSound();
        enemy.pEngineSound = {false, enemy.pEngineSound.pID, -1, 20.0f};
    }
}

TEST_F(EnemyTest, TheMotorFadesInTowardsTheCentreAndStopsOnLeavingTheWindow) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_K);
    release(enemy, 0, 0.0f, 0.0f);
    const std::int32_t motor = enemy.pEngineSound.pID;
    const struct {
        float x;
        float volume; // -1: not playing
    } kSteps[] = {{50, -1}, {40, 0.0f}, {30, 0.5f}, {20, 1.0f}, {5, 0.25f}, {0, -1}, {-10, -1}};
    std::int32_t id = -1;
    for (const auto& s : kSteps) {
        SCOPED_TRACE("x = " + std::to_string(s.x));
        placeAlong(enemy, s.x);
        h.frame();
        h.frame(); // the distance refresh follows a moment later
        if (s.volume < 0) {
            EXPECT_EQ(enemy.pEngineSound.pIdx, -1);
            if (id >= 0) {
                EXPECT_FALSE(sound().mIsSoundPlaying(motor, id));
            }
            continue;
        }
        if (id < 0) id = enemy.pEngineSound.pIdx;
        EXPECT_EQ(enemy.pEngineSound.pIdx, id) << "one loop for the whole pass";
        EXPECT_NEAR(volumeOf(id), s.volume, 1e-5f);
    }
    EXPECT_GE(id, 0);
}

TEST_F(EnemyTest, AWindowOfNoWidthIsNeverHeard) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_M);
    enemy.pEngineSound.pDistance = 0;
    const std::int32_t ids = sound().mGetSoundID();
    release(enemy, 0, 20.0f, 0.0f);
    ASSERT_TRUE(h.runUntil([&] { return !enemy.object().activeSelf(); }, 100));
    EXPECT_FALSE(enemy.pEngineSound.pEnabled);
    EXPECT_EQ(sound().mGetSoundID(), ids);
}

// A vehicle switched off while its loop plays (the pools' reset after a run) keeps believing it
// is inside the window. The reset silences every sound, but on its next trip the vehicle starts
// no loop: it waits to leave a window that it is not in.
TEST_F(EnemyTest, SwitchedOffInsideTheWindowItsNextTripIsHeardAgain) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_C);
    release(enemy, 0, 0.0f, 0.0f);
    placeAlong(enemy, 20);
    h.frame();
    ASSERT_TRUE(enemy.pEngineSound.pEnabled);
    // The game's reset after a run.
    sound().mReset(false, true);
    enemy.object().setActive(false);

    const std::int32_t ids = sound().mGetSoundID();
    release(enemy, 0, 20.0f, 0.0f);
    EXPECT_FALSE(enemy.pEngineSound.pEnabled) << "a new trip starts with no loop";
    EXPECT_EQ(enemy.pEngineSound.pIdx, -1);
    ASSERT_TRUE(h.runUntil([&] { return enemy.pEngineSound.pEnabled; }, 400));
    EXPECT_GT(sound().mGetSoundID(), ids) << "its motor starts again as it enters the window";
}

// [SECTION] Shots

TEST_F(EnemyTest, ASwallowedShotLeavesAHitEffectWhereItWasAndOneHitSound) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_J);
    release(enemy, 2, 0.0f, 0.0f);
    placeAlong(enemy, 60); // out of the motor window: the one sound is the hit
    const Vec3 at = enemy.transform().position() + Vec3(0.3f, 1.0f, 0);
    const auto& projectile = clProjectileDefs::cTYPES_DEF()[clProjectileDefs::cPROJECTILE_A];
    engine::SceneObject& first = shot(projectile.pName, clGameDefs::cTAG_PROJECTILE, at);
    engine::SceneObject& second =
        shot(projectile.pName, clGameDefs::cTAG_PROJECTILE, at + Vec3(0, 0, 0.2f));
    const std::int32_t ids = sound().mGetSoundID();
    h.frame();

    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_EQ(effects(), 2);
    EXPECT_EQ(folder(clGameDefs::cGAME_ELEMENT_PARTICLE)->child(0)->position(), at);
    EXPECT_EQ(sound().mGetSoundID(), ids + 1) << "the second hit finds the sound playing";
    EXPECT_EQ(clipOf(ids + 1), sound().mGetSoundList()[clGameDefs::cSOUND_BULLET_HIT]);
    EXPECT_TRUE(enemy.object().activeSelf());
    EXPECT_TRUE(enemy.pEnabled);
}

TEST_F(EnemyTest, OtherContactsPassThroughAVehicleUntouched) {
    clEnemyKind& enemy = make(clEnemyDefs::cENEMY_J);
    release(enemy, 2, 0.0f, 0.0f);
    const Vec3 at = enemy.transform().position() + Vec3(0, 1.0f, 0);
    const struct {
        const char* name;
        const char* tag;
    } kCases[] = {
        {"Projectile_B", clGameDefs::cTAG_PROJECTILE}, // a shot of a kind vehicles do not know
        {"projectile_A", clGameDefs::cTAG_PROJECTILE}, // names are compared exactly
        {"Projectile_A", clGameDefs::cTAG_ITEM},       // a gem: it handles the contact itself
        {"Player", clGameDefs::cTAG_PLAYER},           // the ball, the same
    };
    const std::int32_t ids = sound().mGetSoundID();
    std::vector<engine::SceneObject*> others;
    for (const auto& c : kCases) others.push_back(&shot(c.name, c.tag, at));
    h.frame();
    for (const engine::SceneObject* o : others) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_EQ(effects(), 0);
    EXPECT_EQ(sound().mGetSoundID(), ids);
    EXPECT_TRUE(enemy.object().activeSelf());
}

} // namespace
