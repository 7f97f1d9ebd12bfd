// The turrets: their four templates, the sixteen routes in to a corner and off again, aiming and
// the one shot at a ball held still, the pause at a corner when they may not aim, and the pause
// of the game.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderers.h"
#include "tests/hazards/HazardFixture.h"

namespace {

using namespace hazard_test;
using enPrgCtrl = clHazardKind::enPrgCtrl;
using enStopCtrl = clHazard::enStopCtrl;

float heading(const engine::Transform& aTransform) {
    return engine::wrapDegrees(engine::eulerFromQuat(aTransform.rotation()).y);
}
// The shorter way round between two headings, so that it does not matter on which side of 0 they
// lie: 359 and 1 differ by 358, which gives 2.
float angleBetween(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}
Vec3 forward(const engine::Quat& aRotation) {
    return aRotation * Vec3(0, 0, 1);
}

class HazardTest : public HazardFixture {
protected:
    // Released on a route with a head start that takes it past its corner in its first step, so
    // that it aims from the second frame on.
    clHazardKind& arrived(int aRoute, int aKind = clHazardDefs::cHAZARD_A) {
        clHazardKind& t = makeHazard(aKind);
        const auto& r = clHazard::cNODES[static_cast<std::size_t>(aRoute)];
        const float distance = glm::length(r.pStop.pPosition - r.pStart.pPosition);
        // The extra 0.01 s at speed 10 is 0.1 unit beyond the corner, so rounding of the distance
        // cannot leave the turret just short of it.
        release(t, aRoute, 10.0f, distance / 10.0f + 0.01f);
        h.frame();
        return t;
    }
};

TEST_F(HazardTest, EveryKindIsATurretWithItsGunAtMuzzleHeightPointingAlongItsHeading) {
    for (int kind = 0; kind < clHazardDefs::cTYPE_COUNT; ++kind) {
        SCOPED_TRACE(hazardPath(kind));
        clHazardKind& t = makeHazard(kind);
        EXPECT_EQ(t.pKind, kind);
        EXPECT_EQ(t.object().name(), "Hazard_" + std::string(1, static_cast<char>('A' + kind)));
        // No frame runs after the release, so the turret still stands at its route's start, with
        // the pose that mDefaults gave it.
        release(t, 12, 10.0f, 0.0f); // heading 180: the gun should point towards -z
        std::vector<engine::MeshRenderer*> parts;
        t.object().getComponentsInChildren(parts);
        EXPECT_GT(parts.size(), 20u) << "a model of some detail";
        // Something drawn at muzzle height well ahead of the centre: the barrel.
        const Vec3 centre = t.transform().position();
        bool barrel = false;
        for (const engine::MeshRenderer* p : parts) {
            const Vec3 at = p->transform().position() - centre;
            // The centre's height is added back because the muzzle height is measured from the
            // ground's zero, not from the turret. Ahead means negative z here, as the turret faces
            // -z.
            if (std::abs(at.y + centre.y - clHazardKind::cWEAPON_HEIGHT) < 0.3f && at.z < -1.5f &&
                std::abs(at.x) < 0.5f)
                barrel = true;
        }
        EXPECT_TRUE(barrel) << "no barrel ahead of the turret at muzzle height";
    }
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// The drive-in and drive-off directions as the route table has them, and each route's corner.
TEST_F(HazardTest, EveryRouteDrivesInToItsCornerAimsAndDrivesOffPastItsEnd) {
    // A direction along one ground axis: axis is the index into a Vec3, 0 for x and 2 for z, and
    // sign tells which way. The other ground axis is then 2 - axis.
    struct stWay {
        int axis;
        float sign;
    };
    const stWay mx{0, -1}, px{0, 1}, mz{2, -1}, pz{2, 1};
    // clang-format off
    const struct { stWay in, off; Vec3 corner; float stopAngle; } kRoutes[16] = {
        {mx, px, clHazard::cNODE_AA, 236}, {mx, pz, clHazard::cNODE_AA, 236}, // 0, 1
        {mx, px, clHazard::cNODE_BB, 310}, {mx, mz, clHazard::cNODE_BB, 310}, // 2, 3
        {pz, mz, clHazard::cNODE_BB, 310}, {pz, px, clHazard::cNODE_BB, 310}, // 4, 5
        {pz, mz, clHazard::cNODE_CC,  43}, {pz, mx, clHazard::cNODE_CC,  43}, // 6, 7
        {px, mx, clHazard::cNODE_CC,  43}, {px, mz, clHazard::cNODE_CC,  43}, // 8, 9
        {px, mx, clHazard::cNODE_DD, 135}, {px, pz, clHazard::cNODE_DD, 135}, // 10, 11
        {mz, pz, clHazard::cNODE_DD, 135}, {mz, mx, clHazard::cNODE_DD, 135}, // 12, 13
        {mz, pz, clHazard::cNODE_AA, 236}, {mz, px, clHazard::cNODE_AA, 236}, // 14, 15
    };
    // clang-format on
    auto angleOf = [](const stWay& w) {
        // Headings follow the turn about y: 0 looks along +z and 90 along +x, so -z is 180 and -x
        // is 270.
        return w.axis == 2 ? (w.sign > 0 ? 0.0f : 180.0f) : (w.sign > 0 ? 90.0f : 270.0f);
    };
    for (int route = 0; route < 16; ++route) {
        SCOPED_TRACE("route " + std::to_string(route));
        const auto& expect = kRoutes[route];
        const auto& row = clHazard::cNODES[static_cast<std::size_t>(route)];
        // Spreads the kinds over the routes, so that the table is driven by more than one
        // template.
        clHazardKind& t = makeHazard(route % clHazardDefs::cTYPE_COUNT);
        release(t, route, 10.0f, 0.0f);
        EXPECT_EQ(t.transform().position(), row.pStart.pPosition);
        EXPECT_LT(angleBetween(heading(t.transform()), angleOf(expect.in)), 0.01f);

        // In: only the drive-in coordinate changes, the expected way, until the corner.
        Vec3 last = t.transform().position();
        int steps = 0;
        // The step limit ends the loop if a turret never arrives; the check for Action below then
        // fails instead of the test hanging.
        while (t.pPrgCtrl == enPrgCtrl::Move && steps++ < 1000) {
            h.frame();
            // The arriving step is left out of the checks, since it ends exactly on the corner and
            // may be shorter than a full one.
            if (t.pPrgCtrl != enPrgCtrl::Move) break;
            const Vec3 now = t.transform().position();
            const Vec3 d = now - last;
            // A full step is 10 / 32 = 0.3125 units along the one axis; the other ground
            // coordinate must not change at all.
            EXPECT_NEAR(d[expect.in.axis], expect.in.sign * 10.0f * kDt, 1e-4f);
            EXPECT_EQ(d[2 - expect.in.axis], 0.0f);
            last = now;
        }
        ASSERT_EQ(t.pPrgCtrl, enPrgCtrl::Action);
        EXPECT_EQ(t.transform().position(), expect.corner);
        EXPECT_LT(angleBetween(heading(t.transform()), expect.stopAngle), 0.01f);

        // Aiming: a ball that keeps moving is never shot at; 2 s later the turret drives off.
        EXPECT_EQ(framesCountingShots(64), 0);
        // The 64 frames just run are 2 s at 1/32 s each. By their end the turret has turned to its
        // drive-off heading but not moved yet, which is why it is still expected exactly at the
        // corner.
        ASSERT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Out);
        EXPECT_EQ(t.pPrgCtrl, enPrgCtrl::Move);
        EXPECT_EQ(t.transform().position(), expect.corner);
        EXPECT_LT(angleBetween(heading(t.transform()), angleOf(expect.off)), 0.01f);

        // Out: along the drive-off direction, switched off once past its end point.
        last = t.transform().position();
        steps = 0;
        while (t.object().activeSelf() && steps++ < 1000) {
            h.frame();
            const Vec3 d = t.transform().position() - last;
            // This also holds for the frame that switches the turret off: it makes its full step
            // first, so the position can be read afterwards.
            EXPECT_NEAR(d[expect.off.axis], expect.off.sign * 10.0f * kDt, 1e-4f);
            EXPECT_EQ(d[2 - expect.off.axis], 0.0f);
            if (t.object().activeSelf()) {
                // Multiplying both sides by the sign lets one comparison serve both directions:
                // driving towards -x with the end at -30, a turret at -29 gives 29 <= 30.
                EXPECT_LE(expect.off.sign * t.transform().position()[expect.off.axis],
                          expect.off.sign * row.pEnd.pPosition[expect.off.axis]);
            }
            last = t.transform().position();
        }
        EXPECT_FALSE(t.object().activeSelf());
        // The last position has to lie strictly beyond the end point, so the turret is not
        // switched off short of it.
        EXPECT_GT(expect.off.sign * last[expect.off.axis],
                  expect.off.sign * row.pEnd.pPosition[expect.off.axis]);
    }
}

// Aim steps are counted from the turret's first step at its corner; the ball moves or stands
// still in each of them as the case says.
TEST_F(HazardTest, FiresOnceAtABallStillForMoreThanHalfASecondAndNeverAtAMovingOne) {
    struct stCase {
        const char* name;
        std::vector<std::pair<int, bool>> ball; // runs of (steps, standing still)
        bool running;
        int firedAt; // aim step of the one shot, 0 for none
    };
    // Half a second is 16 steps, and the ball has to stand still for longer, so the shot comes in
    // step 17. After 10 still steps and 1 moving one the count starts anew, which gives 10 + 1 +
    // 17 = 28. Each case runs for at least 70 steps, past the 64 of aiming, so the turret is on
    // its way out at the end.
    const stCase kCases[] = {
        {"moving throughout", {{70, false}}, true, 0},
        {"still from the arrival", {{70, true}}, true, 17},
        {"still exactly half a second, then moving", {{16, true}, {54, false}}, true, 0},
        {"a step of movement starts the count again",
         {{10, true}, {1, false}, {59, true}},
         true,
         28},
        {"still only once the aiming is over", {{64, false}, {10, true}}, true, 0},
        {"still, but no run in progress", {{70, true}}, false, 0},
    };
    for (const stCase& c : kCases) {
        SCOPED_TRACE(c.name);
        clGameData::pGame.pRunning = c.running;
        // Each case gets a turret of its own, so no timer or fired weapon is carried over from the
        // case before.
        clHazardKind& t = arrived(10);
        ASSERT_EQ(t.pPrgCtrl, enPrgCtrl::Action);
        const Vec3 corner = t.transform().position();
        int step = 0, firedAt = 0, shots = 0;
        for (const auto& [count, still] : c.ball)
            for (int i = 0; i < count; ++i) {
                ++step;
                clGameData::pPlayer.pMove = !still;
                // A shot is noticed by the number in flight growing during the frame, so the count
                // has to be taken before it.
                const std::size_t before = shotsInFlight().size();
                h.frame();
                if (shotsInFlight().size() <= before) continue;
                ++shots;
                firedAt = step;
                EXPECT_TRUE(playing(clGameDefs::cSOUND_PISTOL));
                EXPECT_TRUE(t.pWeapon.pFire);
                // From the muzzle above the turret, straight at where the ball is.
                const clProjectile_A& shot = *shotsInFlight().back();
                const Vec3 muzzle(corner.x, clHazardKind::cWEAPON_HEIGHT, corner.z);
                const Vec3 aim = glm::normalize(kBallOnLoop - muzzle);
                // Both are unit vectors, so a dot product above 0.9999 means less than one degree
                // between them.
                EXPECT_GT(glm::dot(forward(shot.transform().rotation()), aim), 0.9999f);
                // The shot may already have moved in the frame that released it, but by no more
                // than one step.
                EXPECT_LE(glm::length(shot.transform().position() - muzzle),
                          clProjectile_A::cSPEED_MOVE * kDt + 1e-3f);
            }
        EXPECT_EQ(firedAt, c.firedAt);
        // The step alone would not show a second shot. In the second case the ball stays still
        // long after step 17, with time for another half second of aiming, and still only one shot
        // may come.
        EXPECT_EQ(shots, c.firedAt ? 1 : 0);
        EXPECT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Out) << "2 s of aiming are over";
        // The turret and its shots are switched off so that the next case starts with none in
        // flight; a leftover shot would disturb its counts.
        t.object().setActive(false);
        for (clProjectile_A* s : shotsInFlight()) s->object().setActive(false);
        // The next turret has to arrive while the ball moves, because the steps of standing still
        // are counted from the first aim step.
        clGameData::pPlayer.pMove = true;
    }
}

TEST_F(HazardTest, TheAimAndTheBodyFollowTheBall) {
    clHazardKind& t = arrived(0); // corner AA
    clGameData::pPlayer.pPosition = {19.8f, 0.42f, -13.0f};
    // One frame has to be enough for gun and body to point at the new place, with no gradual
    // turning.
    h.frame();
    const Vec3 muzzle(clHazard::cNODE_AA.x, 2.0f, clHazard::cNODE_AA.z);
    EXPECT_EQ(t.pWeapon.pPosition, muzzle);
    // Gun and body are checked from different points: the gun aims from the muzzle at height 2,
    // and so down at the ball at 0.42, while the body turns as seen from the corner itself.
    EXPECT_GT(glm::dot(forward(t.pWeapon.pRotation),
                       glm::normalize(clGameData::pPlayer.pPosition - muzzle)),
              0.9999f);
    EXPECT_GT(glm::dot(forward(t.transform().rotation()),
                       glm::normalize(clGameData::pPlayer.pPosition - clHazard::cNODE_AA)),
              0.9999f);
}

// A turret that may not aim pauses half a second at its corner, facing the ball's way, and
// drives off without a shot, even at a ball standing still.
TEST_F(HazardTest, AfterTheBallIsHitOrInASpecialPatternAnArrivingTurretOnlyPauses) {
    const struct {
        const char* name;
        std::function<void()> set;
    } kCases[] = {
        {"ball hit", [] { clGameData::pPlayer.pKilled = true; }},
        {"special pattern", [] { clGameData::pPatternType = clGameData::enPatternType::Special; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The state is set before the turret arrives, since this is about what it decides on
        // reaching its corner, not about breaking off an aim.
        c.set();
        clGameData::pPlayer.pMove = false;
        clHazardKind& t = arrived(4);
        // Still Move, not Action: the pause belongs to the quick stop alone, and the aiming state
        // is not entered.
        EXPECT_EQ(t.pPrgCtrl, enPrgCtrl::Move);
        EXPECT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Idle);
        EXPECT_EQ(t.transform().position(), clHazard::cNODE_BB);
        EXPECT_LT(angleBetween(heading(t.transform()), 310.0f), 0.01f);
        // 16 frames are exactly 0.5 s and the turret has to wait for longer than that, so it
        // leaves its pause in the 17th, the single frame below.
        EXPECT_EQ(framesCountingShots(16), 0);
        EXPECT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Idle) << "exactly half a second: still waiting";
        h.frame();
        EXPECT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Out);
        EXPECT_LT(angleBetween(heading(t.transform()), 180.0f), 0.01f);
        // 200 frames are 6.25 s, or 62.5 units at speed 10, enough to take the turret past its end
        // point, where it is switched off.
        EXPECT_EQ(framesCountingShots(200), 0);
        EXPECT_FALSE(t.object().activeSelf());
        // The game data is static and outlives the turret. Without this reset the second case
        // would also run with the ball hit and would not test the pattern by itself.
        clGameData::pPlayer.pKilled = false;
        clGameData::pPatternType = clGameData::enPatternType::Normal;
    }
}

TEST_F(HazardTest, AnAimingTurretDrivesOffAtItsNextStepOnceTheBallIsHit) {
    clGameData::pPlayer.pMove = false;
    clHazardKind& t = arrived(6);
    // Ten still steps stay below the 17 that a shot needs, and far below the 64 after which the
    // turret would leave anyway, so leaving in the next step can only come from the hit.
    EXPECT_EQ(framesCountingShots(10), 0);
    clGameData::pPlayer.pKilled = true;
    clGameData::pPlayer.pMove = false;
    EXPECT_EQ(framesCountingShots(1), 0);
    EXPECT_EQ(t.pQuickStop.pCtrl, enStopCtrl::Out);
    EXPECT_EQ(t.pPrgCtrl, enPrgCtrl::Move);
}

TEST_F(HazardTest, APausedGameFreezesDrivingAndAimingTimers) {
    clHazardKind& driving = makeHazard(clHazardDefs::cHAZARD_B);
    // A start time of 1 s puts this turret 10 units along its route, and it is released first, so
    // it also drives during the frame that arrived runs for the other.
    release(driving, 14, 10.0f, 1.0f);
    clGameData::pPlayer.pMove = false;
    clHazardKind& aiming = arrived(2);
    // Eight frames bring both timers above zero but leave the standing-still time short of half a
    // second, so no shot is due when the pause begins.
    h.runFrames(8);
    const Vec3 at = driving.transform().position();
    const float idle = aiming.pIdleTime, still = aiming.pPlayerStopTime;
    clGameData::pPaused = true;
    // 40 frames are 1.25 s; had the standing still been counted through them, the shot would have
    // been fired.
    EXPECT_EQ(framesCountingShots(40), 0) << "a second and a quarter of standing still";
    EXPECT_EQ(driving.transform().position(), at);
    EXPECT_EQ(aiming.pIdleTime, idle);
    EXPECT_EQ(aiming.pPlayerStopTime, still);
    clGameData::pPaused = false;
    h.frame();
    EXPECT_NE(driving.transform().position(), at);
    // Exactly one step is added, with nothing of the pause made up for. The comparison can be
    // exact because 1/32 is a power of two and such sums have no rounding.
    EXPECT_EQ(aiming.pIdleTime, idle + kDt);
}

TEST_F(HazardTest, ARouteThatDoesNotExistIsRefused) {
    clHazardKind& t = makeHazard(clHazardDefs::cHAZARD_C);
    // Routes run from 0 to 15, so 16 is the first one past the table. mDefaults is called directly
    // instead of through release, so the turret is not switched on; what counts is the single
    // logged error and the cleared pEnabled.
    t.mDefaults(cHAZARD, t.pKind, 16, 10.0f, 0.0f);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 1u);
    EXPECT_NE(engine::LogCapture::instance().lastError().find("clHazard_C"), std::string::npos);
    EXPECT_FALSE(t.pEnabled);
}

TEST_F(HazardTest, TheSummaryListsTheTurretsInPlayUntilTheLastOneGoes) {
    // Made but never released, so it exists and stays switched off, like a turret waiting in its
    // pool.
    clHazardKind& parked = makeHazard(clHazardDefs::cHAZARD_A);
    clHazardKind& t = arrived(8, clHazardDefs::cHAZARD_D);
    nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(j.contains("clHazard"));
    const nlohmann::json& active = j["clHazard"]["pActive"];
    ASSERT_EQ(active.size(), 1u) << "the pooled turret is not in play";
    EXPECT_EQ(active[0]["name"], "Hazard_D");
    EXPECT_EQ(active[0]["pNodeIdx"], 8);
    EXPECT_EQ(active[0]["pPrgCtrl"], "Action");
    // The quick stop stays at In for as long as the turret aims; it becomes Out when the turret
    // drives off.
    EXPECT_EQ(active[0]["pQuickStop"]["pCtrl"], "In");
    EXPECT_FLOAT_EQ(active[0]["pPosition"][0].get<float>(), clHazard::cNODE_CC.x);

    h.scene().destroy(t.object());
    h.frame();
    // The section stays although no turret is in play any more, because the parked one still
    // exists. Only when that is destroyed too does the section go.
    EXPECT_TRUE(engine::StateSummary::instance().build(h.scene()).contains("clHazard"));
    h.scene().destroy(parked.object());
    h.frame();
    EXPECT_FALSE(engine::StateSummary::instance().build(h.scene()).contains("clHazard"));
}

} // namespace
