/*
 * Plays runs of the ball in a headless engine: the hop onto the loop, circling and scoring,
 * holding by touch or key, contacts, and the look of the ball. The fixture builds a scene around
 * the ball's template; a test then usually calls run() to bring the ball to the state Process,
 * queues input or places triggers, and steps frames to see the effect. Queued input and placed
 * triggers act at a later frame step, not at the call. Results are read from the ball and from the
 * static clGameData and clGameRefs, which outlive a scene and are therefore cleared in each
 * build().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/templates/Assets.h"
#include "engine/templates/AudioClip.h"
#include "engine/templates/Templates.h"
#include "playfield/PlayerComponents.h"
#include "playfield/clPlayer.h"
#include "playfield/clPlayfield.h"
#include "presentation/clAutoDestructParticleSystem.h"
#include "sound/clSoundManager.h"

namespace {

using enPrgCtrl = clPlayer::enPrgCtrl;
using enStartCtrl = clPlayer::enStartCtrl;
using engine::InputEvent;
using engine::InputEventType;
using engine::Vec2;
using engine::Vec3;

// A power of two: the timers add it up without rounding, so each threshold falls on one frame.
constexpr double kDt = 1.0 / 64.0;
// The cast loses nothing, as 1/64 is exact in a float, so sums of it can be compared with the
// timers of the ball.
constexpr float kDtf = static_cast<float>(kDt);
// Frames from mEnabled: the 0.3 s wait ends in the first frame past it (20 × 1/64 = 0.3125 s),
// the glide onto the loop takes 32 frames more.
constexpr int kJumpFrames = 20;
// 20 + 32 = 52 frames, the last of which brings the ball to the state Process; 32 × 1/64 is the
// half second of gliding.
constexpr int kStartFrames = kJumpFrames + 32;
// Has to stay the inverse of kDt, since the tests turn seconds into frames with it.
constexpr int kFramesPerSecond = 64;

engine::HarnessOptions options(engine::PlatformKind aPlatform) {
    engine::HarnessOptions o;
    o.dt = kDt;
    o.platform = aPlatform;
    return o;
}

// The ball from its template beside the loop, with what it talks to: the sound manager, the
// playfield's particle folder, and a game manager that only takes the ball's events (it is never
// started, so it builds no menus and no engine of its own).
class BallTest : public ::testing::Test {
protected:
    // The platform is fixed at construction because SetUp() calls build(), which hands it to the
    // harness.
    explicit BallTest(engine::PlatformKind aPlatform = engine::PlatformKind::Android)
        : pPlatform(aPlatform) {}

    void SetUp() override { build(); }
    // The log is read before the harness goes, so lines written while the scene is torn down do
    // not count. The references are cleared last, when the objects they pointed to are gone.
    void TearDown() override {
        checkLog();
        harness.reset();
        clGameRefs::mClear();
    }
    void checkLog() {
        EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
    }

    // A fresh scene: table cases each get their own.
    void build() {
        // A test that builds again would lose the errors of the scene before, as the log is
        // emptied a few lines further down; they are checked here instead.
        if (harness) checkLog();
        // Letting the old harness go first keeps two engines from being alive at once: make_unique
        // would otherwise build the new one before the assignment releases the old.
        harness.reset();
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        harness = std::make_unique<engine::Harness>(options(pPlatform));
        // The component types have to be known before the first template is instantiated below.
        gyrolla::registerGameComponents(h().runtime());
        registerPlayerComponents(h().runtime().registry());
        // Both hold static data that still carries what the last scene left, such as a chosen
        // ball, a score or a pointer to a destroyed object.
        clGameRefs::mClear();
        clGameData::mReset();
        engine::Templates& t = h().runtime().templates();

        engine::Ref<engine::SceneObject> sound =
            t.instantiate(h().scene(), "Managers/SoundManager");
        ASSERT_TRUE(sound);
        clGameRefs::pSoundManager =
            engine::Ref<clSoundManager>(sound->getComponent<clSoundManager>());
        // Loading goes on over repeated calls and is finished when one answers true; the tests
        // count clips, so it is completed before the first frame.
        while (!clGameRefs::pSoundManager->mLoadAudio()) {
        }
        engine::Ref<engine::SceneObject> playfield = t.instantiate(h().scene(), "Playfield");
        ASSERT_TRUE(playfield);
        clGameRefs::pPlayfield = engine::Ref<clPlayfield>(playfield->getComponent<clPlayfield>());
        auto& gm = h().scene().createObject("GameManager").addComponent<clGameManager>();
        // Switched off before the first frame is stepped, as that frame would start an enabled
        // component.
        gm.setEnabled(false);
        clGameRefs::pGameManager = engine::Ref<clGameManager>(&gm);

        // The ball comes last, when all that it reaches through clGameRefs is in place.
        engine::Ref<engine::SceneObject> ball = t.instantiate(h().scene(), "Game/Players/Player");
        ASSERT_TRUE(ball);
        player = ball->getComponent<clPlayer>();
        ASSERT_NE(player, nullptr);
        // One frame lets the new objects start, so every test begins with a ball that is idle
        // beside the loop.
        h().frame();
    }
    engine::Harness& h() { return *harness; }

    // The run starts and the ball arrives on the loop.
    void run() {
        player->mEnabled();
        // Afterwards the ball stands at its entry point on the loop with the angle still 0; its
        // first step round the loop comes with the next frame.
        h().runFrames(kStartFrames);
        ASSERT_EQ(player->mPrgCtrl(), enPrgCtrl::Process);
    }
    void down(Vec2 aAt, int aFinger = 0) {
        h().queue(InputEvent::touch(InputEventType::TouchDown, aFinger, aAt));
    }
    void up(int aFinger = 0) {
        // The finger is lifted where it was last seen, so the lift does not move it as well. One
        // that is not on the screen lifts at the origin.
        const engine::Touch* t = nullptr;
        for (const engine::Touch& touch : h().scene().input().touches())
            if (touch.fingerId == aFinger) t = &touch;
        h().queue(InputEvent::touch(InputEventType::TouchUp, aFinger, t ? t->position : Vec2(0)));
    }
    // A trigger of another object around the sphere, met at the next frame's contact step.
    engine::SceneObject& place(const std::string& aTag, const std::string& aName) {
        engine::SceneObject& o = h().scene().createObject(aName);
        o.setTag(aTag);
        o.transform().setPosition(player->mBall()->transform().position());
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setTrigger(true);
        // The ball covers about 0.39 units a frame (2π × 8 / 128), and the box reaches 2 units to
        // each side, so the sphere is still inside when the contacts are worked out.
        box.setSize(Vec3(4.0f));
        return o;
    }
    Vec3 meshLocal() const { return player->mMesh()->transform().localPosition(); }
    Vec3 meshWorld() const { return player->mMesh()->transform().position(); }
    float sphereY() const { return player->mBall()->transform().localPosition().y; }
    bool moving() const { return clGameData::pPlayer.pMove; }
    // Sound slots that were given the clip of sound aIdx.
    int sounds(std::int32_t aIdx) const {
        // Clips are matched by name, and a slot counts whether or not it is still playing. The
        // result tells that a sound was started, but a slot used twice for the same sound counts
        // once.
        const std::string& name = clGameRefs::pSoundManager->mGetSoundList()[aIdx]->name;
        int n = 0;
        for (const auto& slot : clGameRefs::pSoundManager->mGetAudio())
            if (slot.pSource && slot.pSource->clip() && slot.pSource->clip()->name == name) ++n;
        return n;
    }
    // Bursts that have run out may still hang in the folder switched off and are returned too; a
    // test that wants the running one has to check activeSelf().
    std::vector<engine::SceneObject*> hitEffects() const {
        std::vector<engine::SceneObject*> out;
        engine::Transform* folder =
            clGameRefs::pPlayfield->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE);
        for (engine::Transform* child : folder->children())
            if (child->object().name() == clGameDefs::cPARTICLE_PLAYER_HIT)
                out.push_back(&child->object());
        return out;
    }

    engine::PlatformKind pPlatform;
    std::unique_ptr<engine::Harness> harness;
    // Owned by the scene: the pointer dies with the harness and is set anew by each build().
    clPlayer* player = nullptr;
};

// The control type follows the platform, so the keys need a fixture of their own; the touch tests
// run on the Android default.
class DesktopBallTest : public BallTest {
protected:
    DesktopBallTest() : BallTest(engine::PlatformKind::Desktop) {}
};

// The tolerance is a distance, so it bounds the error of the whole point and not that of each
// axis.
void expectNear(const Vec3& aActual, const Vec3& aExpected, float aTolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(aActual, aExpected), 0.0f, aTolerance)
        << "(" << aActual.x << ", " << aActual.y << ", " << aActual.z << ") expected ("
        << aExpected.x << ", " << aExpected.y << ", " << aExpected.z << ")";
}

// [SECTION] Start of a run

TEST_F(BallTest, WaitsBesideTheLoopUntilTheRunStarts) {
    EXPECT_EQ(player->mPrgCtrl(), enPrgCtrl::Idle);
    expectNear(meshLocal(), clPlayer::cIDLE_POS);
    EXPECT_FLOAT_EQ(player->mPointsTime(), 0.25f);
    EXPECT_FLOAT_EQ(player->mJumpState().pForce, 14.5f);
    // The touch lies inside the control area and would hold the ball in a run, so only the idle
    // state keeps it from having an effect.
    down(Vec2(384, 400));
    // 200 frames are a good three seconds, nearly four times the 52 of a whole start; anything the
    // touch had set going would show.
    h().runFrames(200);
    EXPECT_EQ(player->mPrgCtrl(), enPrgCtrl::Idle) << "the menu's touches do not move the ball";
    expectNear(meshLocal(), clPlayer::cIDLE_POS);
    expectNear(clGameData::pPlayer.pPosition, meshWorld());
    EXPECT_FALSE(player->mCollider()->enabled());
    EXPECT_FALSE(player->mControlBox()->pEnabled);
}

TEST_F(BallTest, HopsOntoTheLoopInThreeTenthsAndHalfASecond) {
    // The start is taken apart by frames: 19 of waiting, the 20th that begins the glide, 31 in
    // mid-air and the 32nd of the glide that arrives.
    player->mEnabled();
    h().runFrames(kJumpFrames - 1);
    EXPECT_EQ(player->mStartState().pCtrl, enStartCtrl::Jump);
    EXPECT_FALSE(player->mGyroState().pEnabled);
    EXPECT_EQ(sounds(clGameDefs::cSOUND_JUMP_MOTION), 0);

    h().frame(); // past 0.3 s: the spin starts slowly and the whoosh plays
    EXPECT_EQ(player->mStartState().pCtrl, enStartCtrl::Move);
    EXPECT_TRUE(player->mGyroState().pEnabled);
    EXPECT_FLOAT_EQ(player->mGyroState().pSpeed, clPlayer::cGYRO_SPEED_JUMP);
    EXPECT_EQ(sounds(clGameDefs::cSOUND_JUMP_MOTION), 1);
    // The frame that begins the glide does not move the ball yet, so the glide is counted from the
    // frame after it.
    expectNear(meshLocal(), clPlayer::cIDLE_POS);

    float peak = 0;
    int peakFrame = 0;
    for (int i = 1; i < 32; ++i) {
        h().frame();
        if (sphereY() > peak) peak = sphereY(), peakFrame = i;
        // Half the frames of the glide, 16 of 32, bring the ball to the middle of the way.
        if (i == 16) expectNear(meshLocal(), (clPlayer::cIDLE_POS + clPlayer::cRUN_POS) * 0.5f);
        ASSERT_EQ(player->mPrgCtrl(), enPrgCtrl::Start) << "frame " << i;
        ASSERT_FALSE(moving());
        ASSERT_FALSE(player->mCollider()->enabled()) << "no contacts in mid-air";
    }
    // Up for a quarter of a second, down again as the glide ends.
    EXPECT_GT(peak, clPlayer::cJUMP_FLOOR + 1.5f);
    EXPECT_NEAR(peakFrame, kFramesPerSecond / 4, 1);

    h().frame(); // 0.5 s of gliding: on the loop, the player's now
    EXPECT_EQ(player->mPrgCtrl(), enPrgCtrl::Process);
    expectNear(meshLocal(), clPlayer::cRUN_POS);
    EXPECT_TRUE(moving());
    EXPECT_FLOAT_EQ(player->mGyroState().pSpeed, clPlayer::cGYRO_SPEED_RUN);
    EXPECT_TRUE(player->mCollider()->enabled());
    EXPECT_TRUE(player->mControlBox()->pEnabled);

    // The hop runs on its own and may end a few frames after the glide, so the landing is not
    // demanded in the frame of arrival.
    h().runFrames(3); // the sphere lands as the ball arrives
    EXPECT_FALSE(player->mJumpState().pEnabled);
    EXPECT_FLOAT_EQ(sphereY(), clPlayer::cJUMP_FLOOR);
}

// [SECTION] Circling and points

TEST_F(BallTest, CirclesOneLapEveryTwoSecondsTowardsMinusX) {
    run();
    // The loop has a radius of 8 and is entered on the +z side.
    expectNear(meshWorld(), Vec3(0, 0, 8));
    struct Case {
        int frames; // since the ball arrived
        Vec3 at;
    };
    const Case cases[] = {
        {kFramesPerSecond / 2, Vec3(-8, 0, 0)}, // a quarter lap: +z turns towards -x
        {kFramesPerSecond, Vec3(0, 0, -8)},
        {kFramesPerSecond * 3 / 2, Vec3(8, 0, 0)},
        {kFramesPerSecond * 2, Vec3(0, 0, 8)}, // a whole lap in 2 s
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // The cases count from the arrival, so only the difference to the one before is stepped:
        // 64 - 32 = 32 frames for the second.
        h().runFrames(c.frames - done);
        done = c.frames;
        expectNear(meshWorld(), c.at, 1e-3f);
        expectNear(clGameData::pPlayer.pPosition, meshWorld());
        // Turning the entry point (0, 0, 8) by the stored rotation has to give the same place,
        // which ties pRotation to pPosition.
        expectNear(clGameData::pPlayer.pRotation * Vec3(0, 0, 8), c.at, 1e-3f);
    }
    // The angle runs downwards and is not wrapped after a full turn: two seconds at 180 degrees a
    // second give -360 and not 0.
    EXPECT_FLOAT_EQ(player->mAngle(), -360.0f);
}

TEST_F(BallTest, FirstPointAfterOneAndThreeQuarterSecondsThenEveryTwo) {
    run();
    // The point timer starts at 0.25 s, so the first point needs only 1.75 s more to reach 2 s,
    // which is 112 frames. This stops at 111, one short of it.
    h().runFrames(kFramesPerSecond * 7 / 4 - 1);
    EXPECT_EQ(clGameData::pProperties.pScore, 0);
    h().frame();
    EXPECT_EQ(clGameData::pProperties.pScore, 1);
    EXPECT_EQ(sounds(clGameDefs::cSOUND_POINT), 1);
    h().runFrames(kFramesPerSecond * 2 - 1);
    EXPECT_EQ(clGameData::pProperties.pScore, 1);
    h().frame();
    EXPECT_EQ(clGameData::pProperties.pScore, 2);
}

TEST_F(BallTest, HoldingPausesThePointCountWithoutLosingIt) {
    run();
    // Three frames short of the 112 that the first point takes, so the hold falls just before it,
    // where a timer that ran on would give the point away at once.
    const int before = 109; // 1.703125 s of movement
    h().runFrames(before);
    down(Vec2(384, 300));
    h().runFrames(kFramesPerSecond); // one second held
    up();
    h().frame(); // the lift's own frame still holds the ball
    EXPECT_FALSE(moving());
    EXPECT_EQ(clGameData::pProperties.pScore, 0);
    // 112 - 109 - 1 = 2 frames, which again ends one short: the held second and the frame of the
    // lift have added nothing, and nothing was taken away.
    h().runFrames(kFramesPerSecond * 7 / 4 - before - 1);
    EXPECT_EQ(clGameData::pProperties.pScore, 0);
    h().frame(); // 1.75 s of movement in all
    EXPECT_EQ(clGameData::pProperties.pScore, 1);
}

TEST_F(BallTest, TutorialRunIgnoresTheFingerAndFollowsTheScript) {
    clGameData::pGame.pMode = clGameData::enGameMode::Tutorial;
    run();
    down(Vec2(384, 300));
    h().runFrames(5);
    EXPECT_TRUE(moving()) << "the tutorial driver moves the ball, not the finger";
    // The finger from above is still on the screen and stays there to the end, so the stop and the
    // later start come from mTouchDown and mTouchUp alone.
    player->mTouchDown();
    const float angle = player->mAngle();
    h().runFrames(5);
    EXPECT_FALSE(moving());
    EXPECT_FALSE(player->mGyroState().pEnabled);
    // Compared exactly, since a held ball takes no step and there is no rounding to allow for.
    EXPECT_EQ(player->mAngle(), angle);
    player->mTouchUp();
    h().frame();
    EXPECT_TRUE(moving());
    EXPECT_TRUE(player->mGyroState().pEnabled);
    EXPECT_LT(player->mAngle(), angle);
}

// [SECTION] Touch control

TEST_F(BallTest, StopsInTheFrameOfTheTouchAndCountsIdleTimeWhileHeld) {
    run();
    h().runFrames(10);
    const float angle = player->mAngle();
    down(Vec2(384, 300));
    h().frame();
    EXPECT_FALSE(moving());
    EXPECT_EQ(player->mAngle(), angle) << "not one more step once the finger is down";
    EXPECT_FALSE(player->mGyroState().pEnabled);
    // The frame of the touch already counts as idle: one step of 1/64 s.
    EXPECT_FLOAT_EQ(clGameData::pPlayer.pIdleTime, kDtf);

    h().runFrames(31);
    // 1 + 31 = 32 frames held, and 32 / 64 = 0.5 s.
    EXPECT_FLOAT_EQ(clGameData::pPlayer.pIdleTime, 0.5f);
    EXPECT_EQ(player->mAngle(), angle);

    up();
    h().frame();
    EXPECT_FALSE(moving()) << "the lifting finger is still on the screen in its last frame";
    h().frame();
    EXPECT_TRUE(moving());
    EXPECT_EQ(clGameData::pPlayer.pIdleTime, 0.0f);
    EXPECT_TRUE(player->mGyroState().pEnabled);
    // Exactly one step since the hold, 180 / 64 = 2.8125 degrees. The held time is not made up for
    // by a larger one.
    EXPECT_FLOAT_EQ(player->mAngle(), angle - clPlayer::cROTATE_SPEED * kDtf);
}

TEST_F(BallTest, OnlyTouchesBelowTheTopSixthStopTheBall) {
    // The screen is 768 × 1024: the control area ends at 1024 / 1.2 = 853.3 pixels up.
    struct Touch {
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Touch> fingers; // in the order they went down
        bool stops;
    };
    // 853 and 854 lie on either side of the edge at 853.3. A touch at x = 0 does not hold the ball
    // although its height would do, and of two fingers the one that went down last decides.
    const Case cases[] = {
        {"low on the screen", {{384, 40}}, true},
        {"just below the top sixth", {{384, 853}}, true},
        {"just inside the top sixth", {{384, 854}}, false},
        {"at the top", {{700, 1010}}, false},
        {"on the left edge", {{0, 500}}, false},
        {"a second finger up top has the last word", {{384, 300}, {384, 950}}, false},
        {"a second finger below has the last word", {{384, 950}, {384, 300}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, as the fingers of the case before are never lifted and would
        // still be on the screen.
        build();
        run();
        // The index is the finger's ID, which makes the second entry another finger instead of a
        // second press of the first.
        for (std::size_t i = 0; i < c.fingers.size(); ++i)
            down(Vec2(c.fingers[i].x, c.fingers[i].y), static_cast<int>(i));
        h().runFrames(3);
        EXPECT_EQ(!moving(), c.stops);
    }
}

TEST_F(BallTest, HeldFromMidAirTheBallMovesOnArrivalAndStopsAStepLater) {
    player->mEnabled();
    h().runFrames(kJumpFrames + 5);
    down(Vec2(384, 300));
    // 52 - 20 - 5 = 27 frames are left until the ball arrives, with the finger down all the time.
    h().runFrames(kStartFrames - kJumpFrames - 5);
    ASSERT_EQ(player->mPrgCtrl(), enPrgCtrl::Process);
    EXPECT_TRUE(moving()) << "arriving sets the ball moving";
    h().frame();
    EXPECT_FALSE(moving());
    // The hold is read before the step is taken; the other way round the angle would be -2.8125
    // here.
    EXPECT_EQ(player->mAngle(), 0.0f) << "stopped before its first step round the loop";
}

TEST_F(DesktopBallTest, TheMouseSpaceCtrlOrAControllerButtonHoldsTheBallOnADesktop) {
    EXPECT_EQ(player->mControlBox()->pType, clControlBox::enControlType::Keyboard);
    run();
    // The mouse is the first touch: a press below the top sixth holds the ball.
    down(Vec2(384, 300));
    h().frame();
    EXPECT_FALSE(moving()) << "the mouse holds the ball";
    h().queue(InputEvent::touch(InputEventType::TouchUp, 0, Vec2(384, 300)));
    // A lifted touch still holds the ball in its last frame, so the mouse needs two frames to let
    // go. A key lets go in the frame of its release, and the loop below steps just one.
    h().frame();
    h().frame();
    EXPECT_TRUE(moving());
    // And so does any key of the Fire1 button, anywhere: Space first, as players try it.
    for (const char* key : {"Space", "LeftCtrl", "PadA", "PadY"}) {
        SCOPED_TRACE(key);
        h().queue(InputEvent::keyEvent(InputEventType::KeyDown, key));
        h().frame();
        EXPECT_FALSE(moving());
        h().queue(InputEvent::keyEvent(InputEventType::KeyUp, key));
        h().frame();
        EXPECT_TRUE(moving());
    }
}

// [SECTION] Contacts

TEST_F(BallTest, TrafficAndShotsEndTheRunGemsCountAndTheRestPassesThrough) {
    struct Case {
        const char* tag;
        const char* name;
        bool ends;
        bool otherActiveAfter;
        int gems;
    };
    const Case cases[] = {
        {"Enemy", "Enemy_A", true, true, 0},
        {"Projectile", "Projectile_A", true, false, 0}, // the pooled shot is switched off
        {"Projectile", "Projectile_B", true, true, 0},  // anything else is left alone
        {"Item", "Item_A", false, true, 1},
        {"Hazard", "Hazard_A", false, true, 0},
        {"Untagged", "Kerb", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // mAssignMaterials without an argument takes the ball from pID, so the ID has to be set
        // first. The colour of the burst is checked against this ball below.
        clGameData::pPlayer.pID = 2;
        player->mAssignMaterials();
        run();
        engine::SceneObject& other = place(c.tag, c.name);
        // Taken before the frame in which the ball is hit. The ball may move one step of about
        // 0.39 before that, which is why the burst is compared with a tolerance of 0.5.
        const Vec3 sphere = player->mBall()->transform().position();
        h().frame();
        EXPECT_EQ(clGameData::pPlayer.pKilled, c.ends);
        EXPECT_EQ(moving(), !c.ends);
        // A run that has ended leaves Process for Null, the state in which the ball no longer
        // circles or counts points.
        EXPECT_EQ(player->mPrgCtrl(), c.ends ? enPrgCtrl::Null : enPrgCtrl::Process);
        EXPECT_EQ(player->mMesh()->activeSelf(), !c.ends);
        EXPECT_EQ(player->mCollider()->enabled(), !c.ends);
        EXPECT_EQ(player->mControlBox()->pEnabled, !c.ends);
        EXPECT_EQ(other.activeSelf(), c.otherActiveAfter);
        EXPECT_EQ(clGameData::pProperties.pTokens, c.gems);
        EXPECT_EQ(sounds(clGameDefs::cSOUND_HIT), c.ends ? 1 : 0);
        const auto effects = hitEffects();
        ASSERT_EQ(effects.size(), c.ends ? 1u : 0u);
        if (!c.ends) continue;
        // The burst is where the sphere was when it was hit, in the orange of ball 2.
        expectNear(effects[0]->transform().position(), sphere, 0.5f);
        auto* ps = effects[0]->getComponent<clAutoDestructParticleSystem>();
        ASSERT_NE(ps, nullptr);
        for (const clParticleData& d : ps->particles) {
            ASSERT_TRUE(d.particleSystem);
            EXPECT_EQ(d.particleSystem->startColor, engine::Color(1, 100 / 255.0f, 0, 1));
            EXPECT_EQ(d.particleSystem->startColor2, d.particleSystem->startColor);
        }
        // In one second a circling ball covers half a lap, from one side of the loop to the other,
        // so any movement left after the hit would show.
        const Vec3 stoppedAt = meshWorld();
        h().runFrames(kFramesPerSecond);
        expectNear(meshWorld(), stoppedAt);
        EXPECT_EQ(clGameData::pProperties.pScore, 0);
    }
}

TEST_F(BallTest, ADarkBallsBurstIsLaidOverTheSceneALightOnesIsAdded) {
    for (const auto& [ball, additive] :
         {std::pair{5, false}, std::pair{2, true}, std::pair{16, true}}) {
        SCOPED_TRACE(ball);
        player->mAssignMaterials(ball);
        // Bursts of the earlier cases may still be in the folder, so the number is compared with
        // what was there before, and the new burst is the last child.
        const std::size_t before = hitEffects().size();
        player->mFireParticle(clGameDefs::cPARTICLE_PLAYER_HIT, Vec3(0.0f), false);
        const auto effects = hitEffects();
        ASSERT_EQ(effects.size(), before + 1);
        if (additive) // the sparks keep the template's added light
            EXPECT_TRUE(
                effects.back()->find("Burst")->getComponent<engine::ParticleSystem>()->additive);
        else
            for (const clParticleData& d :
                 effects.back()->getComponent<clAutoDestructParticleSystem>()->particles)
                EXPECT_FALSE(d.particleSystem->additive);
    }
    // Once they have run out the bursts wait in the effect pool; the next one is a waiting
    // burst, given back as built and then in the new ball's colours: a light ball after the
    // dark one adds its light again.
    h().runFrames(4 * kFramesPerSecond);
    // Finished bursts may have left the folder or hang in it switched off; either way none is
    // running when the second round begins.
    ASSERT_TRUE(hitEffects().empty() || !hitEffects().back()->activeSelf());
    for (const auto& [ball, additive] : {std::pair{5, false}, std::pair{2, true}}) {
        SCOPED_TRACE(ball);
        player->mAssignMaterials(ball);
        // The number of objects tells reuse from a new build: a burst taken from the pool adds
        // none to the scene.
        const std::size_t objects = h().scene().objectCount();
        player->mFireParticle(clGameDefs::cPARTICLE_PLAYER_HIT, Vec3(0.0f), false);
        EXPECT_EQ(h().scene().objectCount(), objects) << "no new build";
        // Waiting bursts can be in the same list, so the running one is found by being active.
        // Each round lets its burst run out, so there is just one.
        engine::SceneObject* burst = nullptr;
        for (engine::SceneObject* e : hitEffects())
            if (e->activeSelf()) burst = e;
        ASSERT_NE(burst, nullptr);
        // The table holds channels from 0 to 255 and the engine takes 0 to 1, hence the division:
        // 100 becomes 100 / 255, about 0.39.
        const auto& c = clPlayer::cPARTICLE_PLAYER_COLOR[static_cast<std::size_t>(ball)];
        for (const clParticleData& d :
             burst->getComponent<clAutoDestructParticleSystem>()->particles) {
            EXPECT_EQ(d.particleSystem->startColor,
                      engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
            if (!additive) {
                EXPECT_FALSE(d.particleSystem->additive);
            }
        }
        if (additive) {
            EXPECT_TRUE(burst->find("Burst")->getComponent<engine::ParticleSystem>()->additive);
        }
        // The burst has to run out and go back to the pool before the next round, which expects to
        // find one waiting.
        h().runFrames(4 * kFramesPerSecond);
    }
}

TEST_F(BallTest, TheRunEndsOnceWhateverElseTouchesInTheSameFrameOrAfter) {
    run();
    // Any one of these three would end the run alone. All are met in the same contact step, and
    // the burst and the sound may still come only once.
    place("Enemy", "Enemy_A");
    place("Enemy", "Enemy_B");
    place("Projectile", "Projectile_A");
    h().frame();
    EXPECT_TRUE(clGameData::pPlayer.pKilled);
    EXPECT_EQ(hitEffects().size(), 1u);
    EXPECT_EQ(sounds(clGameDefs::cSOUND_HIT), 1);

    // A gem or another car reaching the ball's (switched off) trigger later changes nothing.
    engine::SceneObject& gem = place("Item", "Item_A");
    engine::SceneObject& car = place("Enemy", "Enemy_C");
    // The ball's collider is off by now and the engine would report no contact, so the handler is
    // called by hand to show that it ignores contacts after the end by itself.
    player->mTriggerEnter(*gem.getComponent<engine::Collider>());
    player->mTriggerEnter(*car.getComponent<engine::Collider>());
    h().frame();
    EXPECT_EQ(clGameData::pProperties.pTokens, 0);
    EXPECT_EQ(hitEffects().size(), 1u);
    EXPECT_EQ(sounds(clGameDefs::cSOUND_HIT), 1);
}

// [SECTION] Looks

TEST_F(BallTest, WearsTheChosenBallAndTheNextOneWrapsAround) {
    auto worn = [&] {
        return player->mBall()->getComponent<engine::MeshRenderer>()->sharedMaterial()->name;
    };
    // A new ball wears number 0, and the material's name carries the number in three digits, so 7
    // becomes 007.
    EXPECT_EQ(worn(), "Materials/Players/matPlayer_000");
    player->mAssignMaterials(7);
    EXPECT_EQ(worn(), "Materials/Players/matPlayer_007");
    EXPECT_EQ(player->mID(), 7);
    // 55 is the last ball, so the next one is 0 again and not 56.
    player->mAssignMaterials(55);
    player->mAssignMaterialsNext();
    EXPECT_EQ(worn(), "Materials/Players/matPlayer_000");
    EXPECT_EQ(player->mID(), 0);
    player->mAssignMaterialsNext();
    EXPECT_EQ(worn(), "Materials/Players/matPlayer_001");
    // Setting the ID changes nothing yet; the ball takes it over with the call that follows.
    clGameData::pPlayer.pID = 42;
    player->mAssignMaterials();
    EXPECT_EQ(worn(), "Materials/Players/matPlayer_042");
}

TEST_F(BallTest, EveryBallOfTheShopHasALookOfItsOwn) {
    // These pointers are borrowed from the materials, so the textures have to stay loaded while
    // the other balls are put on.
    std::vector<const engine::Texture*> seen;
    for (int i = 0; i < clGameDefs::cNUMBER_PRODUCTS; ++i) {
        SCOPED_TRACE(i);
        player->mAssignMaterials(i);
        const engine::Material* m =
            player->mBall()->getComponent<engine::MeshRenderer>()->sharedMaterial();
        ASSERT_NE(m, nullptr);
        const engine::Texture* t = m->texture();
        ASSERT_NE(t, nullptr) << m->name << " shows no picture";
        // The new picture is compared with all those before it by its bytes, not by its name, so
        // two balls that show the same picture under different names are caught.
        for (const engine::Texture* other : seen)
            EXPECT_NE(t->bytes(), other->bytes()) << m->name << " looks like " << other->name;
        seen.push_back(t);
    }
}

TEST_F(BallTest, StateSummaryNamesTheStatesAndLeavesWithTheBall) {
    run();
    down(Vec2(384, 300));
    h().runFrames(4);
    nlohmann::json j = engine::StateSummary::instance().build(h().scene());
    ASSERT_TRUE(j.contains("clPlayer"));
    const nlohmann::json& p = j["clPlayer"];
    EXPECT_EQ(p["pPrgCtrl"], "Process");
    // The start state is not cleared on arrival: it keeps its last value while the run is in
    // Process.
    EXPECT_EQ(p["pStart"]["pCtrl"], "Move");
    EXPECT_EQ(p["pMove"], false);
    // The touch is down for all four frames, so the idle time is 4 / 64 = 0.0625 s.
    EXPECT_FLOAT_EQ(p["pIdleTime"].get<float>(), 4 * kDtf);
    EXPECT_FLOAT_EQ(p["pAngle"].get<float>(), player->mAngle());
    EXPECT_FLOAT_EQ(p["pPointsTime"].get<float>(), player->mPointsTime());
    EXPECT_EQ(p["pJump"]["pEnabled"], player->mJumpState().pEnabled);
    // The object goes with the next frame, and its entry has to leave the summary with it. From
    // then on the fixture's player pointer must not be used.
    h().scene().destroy(player->object());
    h().frame();
    EXPECT_FALSE(engine::StateSummary::instance().build(h().scene()).contains("clPlayer"));
}

} // namespace
