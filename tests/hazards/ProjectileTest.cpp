// The shot: its straight flight, its end on the ground, out of the game camera's view, in a
// vehicle between the turret and the ball, and on the ball itself.
#include <cmath>
#include <string>

#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "playfield/clEnemyKinds.h"
#include "playfield/clPlayer.h"
#include "tests/hazards/HazardFixture.h"

namespace {

using namespace hazard_test;

// Fires shots through the real pools, either directly with fire() or by letting a turret do it,
// and steps the harness until they end. A finished shot is deactivated and not destroyed, which is
// why the tests can still read its position afterwards.
class ProjectileTest : public HazardFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the game camera is added to what it has set up.
        // camera() and inView() depend on that camera.
        HazardFixture::SetUp();
        addGameCamera();
    }

    // A shot released the way a turret releases it.
    clProjectile_A& fire(const Vec3& aAt, const Vec3& aDirection) {
        clAssetManager& pools = *clGameRefs::pAssetManager;
        // These calls belong together: mGetAsset takes no argument and returns the asset the
        // preceding calls worked on. Another pool call in between could change which object comes
        // back.
        pools.mCreateAsset(cPROJECTILE, clProjectileDefs::cPROJECTILE_A);
        pools.mSetAssetProperties(cPROJECTILE, clProjectileDefs::cPROJECTILE_A, aAt,
                                  engine::lookRotation(aDirection));
        pools.mSetAssetDefaults(cPROJECTILE, clProjectileDefs::cPROJECTILE_A);
        return *pools.mGetAsset()->getComponent<clProjectile_A>();
    }
    const engine::Camera& camera() const { return *clGameRefs::pMainCamera->pScript->mCamera(); }
    bool inView(const Vec3& aPosition) const {
        const Vec3 v = camera().worldToViewportPoint(aPosition);
        // The edges count as outside. The depth test is needed because a point behind the camera
        // can still project to x and y between 0 and 1.
        return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
    }
    // A turret at corner DD aiming at the ball on the loop, which stands still from now on.
    clHazardKind& aimingTurret() {
        clHazardKind& t = makeHazard(clHazardDefs::cHAZARD_B);
        release(t, 10, 10.0f, 3.61f);
        clGameData::pPlayer.pMove = false;
        return t;
    }
};

TEST_F(ProjectileTest, TheShotIsAGlowingTriggerTaggedAsAProjectileWithAShadow) {
    clProjectile_A& s = fire(kBallOnLoop + Vec3(0, 2, 0), {1, 0, 0});
    EXPECT_EQ(s.object().name(), "Projectile_A");
    EXPECT_TRUE(s.object().compareTag(clGameDefs::cTAG_PROJECTILE));
    // Looked up by the base class, so the test does not depend on the collider's shape.
    const auto* c = s.object().getComponent<engine::Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger());
    EXPECT_TRUE(s.pShadow);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// The flight ignores the game's pause flag; only the clock's scale would stop it.
TEST_F(ProjectileTest, FliesStraightAtFortyUnitsASecondWithItsShadowFlatBelowIt) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        clGameData::pPaused = paused;
        const Vec3 from(15.0f, 2.0f, 2.0f);
        const Vec3 way = glm::normalize(Vec3(1.0f, -0.1f, -0.4f));
        clProjectile_A& s = fire(from, way);
        // The measurement starts four frames after release, so it compares two positions in
        // mid-flight. All eight steps cover 10 units and drop about 0.92, from 2 to about 1.08,
        // well above the height where a shot ends.
        h.runFrames(4);
        const Vec3 a = s.transform().position();
        h.runFrames(4);
        const Vec3 b = s.transform().position();
        ASSERT_TRUE(s.object().activeSelf());
        // At 1.25 units a frame the four steps make 5 units.
        EXPECT_NEAR(glm::length(b - a), 4 * 40.0f * kDt, 1e-3f);
        EXPECT_GT(glm::dot(glm::normalize(b - a), way), 0.99999f);
        const engine::Transform& shadow = s.pShadow->transform();
        EXPECT_NEAR(shadow.position().x, b.x, 1e-5f);
        EXPECT_NEAR(shadow.position().z, b.z, 1e-5f);
        // The shadow keeps this height whatever the height of the shot, and follows it in x and z
        // only.
        EXPECT_NEAR(shadow.position().y, -0.17f, 1e-5f);
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation.
        EXPECT_GT(std::abs(glm::dot(shadow.rotation(), engine::kIdentityQuat)), 0.99999f);
        // Taken out of play before the paused pass, so only one shot flies at a time.
        s.object().setActive(false);
    }
}

TEST_F(ProjectileTest, BelowHalfAUnitUnderGroundItEndsWithASparkOnTheGroundAndAHitSound) {
    // The start height is picked for the limit: 0.76 - 1.25 = -0.49 after one frame, a hundredth
    // above -0.5, and -1.74 after the second.
    clProjectile_A& s = fire({20.0f, 0.76f, -5.0f}, {0, -1, 0});
    h.frame(); // 1.25 down: just above -0.5
    EXPECT_NEAR(s.transform().position().y, -0.49f, 1e-4f);
    EXPECT_TRUE(s.object().activeSelf()) << "not yet below -0.5: it flies on";
    EXPECT_TRUE(hitEffects().empty());
    EXPECT_FALSE(playing(clGameDefs::cSOUND_BULLET_HIT));
    h.frame();
    EXPECT_FALSE(s.object().activeSelf());
    ASSERT_EQ(hitEffects().size(), 1u);
    const Vec3 spark = hitEffects()[0]->transform().position();
    EXPECT_NEAR(spark.x, 20.0f, 1e-4f);
    EXPECT_NEAR(spark.y, 0.0f, 1e-5f) << "on the ground, not where the shot ended";
    EXPECT_NEAR(spark.z, -5.0f, 1e-4f);
    EXPECT_TRUE(playing(clGameDefs::cSOUND_BULLET_HIT));
}

// Out past each side of the view, and behind the camera: gone without a spark or a sound.
TEST_F(ProjectileTest, LeavingTheGameViewItEndsSilently) {
    const Vec3 centre(19.8f, 3.0f, -5.0f);
    // The ways are built from the camera's own axes, so they stay true to the screen if the game
    // view is tilted differently.
    const engine::Transform& eye = clGameRefs::pMainCamera->pScript->transform();
    const struct {
        const char* name;
        Vec3 way;
    } kWays[] = {
        {"to the right", eye.rotation() * Vec3(1, 0, 0)},
        {"to the left", eye.rotation() * Vec3(-1, 0, 0)},
        {"up the screen", glm::normalize(eye.rotation() * Vec3(0, 1, 0))},
        {"behind the camera", glm::normalize(eye.position() - centre)},
    };
    for (const auto& w : kWays) {
        SCOPED_TRACE(w.name);
        // Without this the shot could end at once and the case would prove nothing about leaving
        // the view.
        ASSERT_TRUE(inView(centre));
        clProjectile_A& s = fire(centre, w.way);
        Vec3 last = centre;
        int frames = 0;
        // last is taken before each step, so when the loop stops it holds the position one step
        // before the end. The cap of 200 frames keeps a shot that never ends from hanging the
        // test; the assertion after the loop then fails.
        while (s.object().activeSelf() && frames++ < 200) {
            last = s.transform().position();
            h.frame();
        }
        ASSERT_FALSE(s.object().activeSelf());
        EXPECT_TRUE(inView(last)) << "still in view a step before";
        EXPECT_FALSE(inView(s.transform().position()));
        // Above the ground limit, so leaving the view is what ended the shot.
        EXPECT_GT(s.transform().position().y, -0.5f);
        EXPECT_TRUE(hitEffects().empty());
        EXPECT_FALSE(playing(clGameDefs::cSOUND_BULLET_HIT));
    }
}

TEST_F(ProjectileTest, AVehicleBetweenTheTurretAndTheBallSwallowsTheShot) {
    clGameData::pGame.pTransit = false; // the traffic holds still
    const Vec3 muzzle(clHazard::cNODE_DD.x, 2.0f, clHazard::cNODE_DD.z);
    // Half-way along the line of fire; the car is put at this x and z but on the ground.
    const Vec3 between = glm::mix(muzzle, kBallOnLoop, 0.5f);
    auto car = h.runtime().templates().instantiate(h.scene(), "Game/Enemies/Enemy_A",
                                                   folder(clGameDefs::cGAME_ELEMENT_ENEMY));
    ASSERT_TRUE(car);
    car->getComponent<clEnemyKind>()->mDefaults(clGameDefs::cGAME_ELEMENT_ENEMY, 0, 0, 0, 0);
    car->transform().setPosition({between.x, 0.0f, between.z});

    // The turret comes after the car, so the line of fire is already blocked when it starts to
    // aim.
    clHazardKind& t = aimingTurret();
    int frames = 0;
    while (!t.pWeapon.pFire && frames++ < 40) h.frame();
    ASSERT_TRUE(t.pWeapon.pFire);
    // at(0) throws when no shot is out, where an index would read past the end.
    clProjectile_A& s = *shotsInFlight().at(0);
    frames = 0;
    while (s.object().activeSelf() && frames++ < 40) h.frame();
    ASSERT_FALSE(s.object().activeSelf());
    ASSERT_EQ(hitEffects().size(), 1u) << "the vehicle's spark, none of the shot's own";
    const Vec3 spark = hitEffects()[0]->transform().position();
    // Measured on the ground plane only; the spark's height is checked separately below.
    EXPECT_LT(glm::length(Vec3(spark.x - between.x, 0, spark.z - between.z)), 3.0f);
    // A spark from the shot's own ground hit would sit at height 0, so a positive height tells the
    // two apart.
    EXPECT_GT(spark.y, 0.0f) << "in the air, where the vehicle met it";
    EXPECT_TRUE(playing(clGameDefs::cSOUND_BULLET_HIT));
}

TEST_F(ProjectileTest, AShotThatReachesTheBallEndsTheRun) {
    auto ball = h.runtime().templates().instantiate(h.scene(), "Game/Players/Player");
    ASSERT_TRUE(ball);
    // This frame has to run before the mesh is moved, or the ball's start would overwrite the
    // position set below.
    h.frame(); // its start puts the ball beside the loop
    engine::SceneObject* mesh = ball->find("Mesh");
    ASSERT_NE(mesh, nullptr);
    mesh->transform().setPosition(kBallOnLoop);
    // The shot needs an enabled collider on the ball to meet, so the test switches it on itself.
    ball->find("Mesh/Trigger")->getComponent<engine::Collider>()->setEnabled(true);

    clHazardKind& t = aimingTurret();
    int frames = 0;
    while (!clGameData::pPlayer.pKilled && frames++ < 80) h.frame();
    EXPECT_TRUE(clGameData::pPlayer.pKilled);
    EXPECT_TRUE(t.pWeapon.pFire);
    EXPECT_TRUE(shotsInFlight().empty()) << "the ball takes the shot out of play";
    EXPECT_TRUE(hitEffects().empty()) << "it never reached the ground";
    // The turret gets one more frame to react to the kill before its stop state is read.
    h.frame();
    EXPECT_EQ(t.pQuickStop.pCtrl, clHazard::enStopCtrl::Out);
}

TEST_F(ProjectileTest, TheSummaryListsTheShotsInFlight) {
    clProjectile_A& s = fire(kBallOnLoop + Vec3(0, 2, 0), {0, -0.2f, 1});
    nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(j.contains("clProjectile"));
    ASSERT_EQ(j["clProjectile"]["pActive"].size(), 1u);
    EXPECT_EQ(j["clProjectile"]["pActive"][0]["name"], "Projectile_A");
    EXPECT_EQ(j["clProjectile"]["pActive"][0]["pType"], cPROJECTILE);
    s.object().setActive(false);
    // The summary is a snapshot, so it has to be built again to see that the shot has left the
    // list.
    j = engine::StateSummary::instance().build(h.scene());
    EXPECT_TRUE(j["clProjectile"]["pActive"].empty());
}

} // namespace
