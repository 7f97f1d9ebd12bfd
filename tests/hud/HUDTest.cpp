/*
 * Drives the score and gem counters through their slide in, pop and slide out on a headless
 * engine, and compares text, height, scale and state after counted frames. One fixture builds the
 * HUD template by itself and steers it by writing the static game data and calling the HUD
 * directly; the other boots the game to its menu and steers it through the game manager's events.
 * Expected motion is computed here with a single easing curve. The helpers that produce a HUD also
 * run a frame on it, so the frame counts in the tests start from there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "presentation/clHUD.h"
#include "profile/clProfileManager.h"

namespace {

using enPrgCtrl = clHUD::enPrgCtrl;
using enScaleCtrl = clHUD::enScaleCtrl;

// Frames of 1/64 s: a slide (0.25 s) and the shrink (0.25 s) take exactly 16 frames.
constexpr double cDT = 1.0 / 64.0;
constexpr int cSLIDE_FRAMES = 16;
// Heights and scales come out of float blends, so they are compared within this margin instead of
// exactly.
constexpr float cEPS = 1e-4f;

// Smoothstep with its input clamped to 0..1: a quarter of the time gives 0.15625 of the way, half
// gives 0.5. The clamp matters for the grow phase, whose last frame asks for 7/64/0.1 = 1.09 and
// must yield exactly 1.
float eased(float aT) {
    const float t = aT < 0 ? 0 : (aT > 1 ? 1 : aT);
    return 3 * t * t - 2 * t * t * t;
}

// World height, not local. The transform has to exist, which create() asserts before a test gets
// this far.
float heightOf(const clEntry& aEntry) {
    return aEntry.pTransform->transform().position().y;
}
float scaleOf(const clEntry& aEntry) {
    return aEntry.pTransform->transform().localScale().x;
}
// Looks at the whole parent chain, so a counter also counts as hidden when an object above it is
// switched off.
bool drawn(const clEntry& aEntry) {
    return aEntry.pTransform->activeInHierarchy();
}
// The fallback text makes a comparison fail with a readable message where a missing text object
// would otherwise be a null dereference.
std::string textOf(const clEntry& aEntry) {
    return aEntry.pValue ? aEntry.pValue->text() : "(no value text)";
}

// The game's "HUD" template alone on a scene, created in the run mode a test asks for.
class HUDTest : public ::testing::Test {
protected:
    // The options are built in a lambda because the harness takes them at construction, in the
    // initializer list. clHUD is registered by hand here since no game start does it for this
    // fixture.
    HUDTest()
        : h([] {
              engine::HarnessOptions o;
              o.dt = cDT;
              o.registerComponents = [](engine::ComponentRegistry& r) { r.add<clHUD>("clHUD"); };
              return o;
          }()) {}

    // In Normal mode the slide in is already one frame along when this returns: the closing frame
    // starts the object and moves it 1/16 of the slide time.
    void create(clGameData::enGameMode aMode = clGameData::enGameMode::Normal) {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
        // The mode is written after the reset, so the reset cannot overwrite it, and before the
        // template is built, so the HUD finds it on its first step.
        clGameData::mReset();
        clGameData::pGame.pMode = aMode;
        engine::Ref<engine::SceneObject> o = h.scene().templates().instantiate(h.scene(), "HUD");
        ASSERT_TRUE(o) << engine::LogCapture::instance().lastError();
        EXPECT_EQ(engine::LogCapture::instance().lastError(), "") << "the template reads cleanly";
        hud = o->getComponent<clHUD>();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->mScore().pTransform && hud->mTokens().pTransform);
        ASSERT_TRUE(hud->mScore().pValue && hud->mTokens().pValue);
        h.frame(); // object start
    }
    // The frame in create() plus these 16 make one more than the slide needs, so the HUD has
    // settled in Idle, with the counters at their lower height.
    void toIdle() {
        create();
        h.runFrames(cSLIDE_FRAMES);
        ASSERT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
    }
    // Raising the number alone changes nothing on screen; the explicit refresh is what rewrites
    // the texts and asks for the pop.
    void point() {
        ++clGameData::pProperties.pScore;
        hud->mUpdateValues();
    }

    engine::Harness h;
    // Borrowed from the scene, which owns the object. It dangles once a test destroys that object,
    // until create() sets it again.
    clHUD* hud = nullptr;
};

TEST_F(HUDTest, FirstStepShowsZeroAndZeroAndStartsTheSlideIn) {
    clGameData::pProperties = {};
    create();
    EXPECT_EQ(textOf(hud->mScore()), "0");
    EXPECT_EQ(textOf(hud->mTokens()), "0");
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::In);
    EXPECT_TRUE(hud->mTokens().pRenderer) << "the gem icon beside the gem count";
}

// Both directions of the slide, frame by frame: eased over 0.25 s, both counters at the same
// height, x and z left where they were.
TEST_F(HUDTest, SlidesMoveBothCountersEasedOverAQuarterSecond) {
    struct Case {
        const char* name;
        bool out;
        float from, to;
    };
    // The two rows swap the same end heights, so a single blend formula below serves both
    // directions.
    const Case cases[] = {{"in", false, clHUD::pPosYOff, clHUD::pPosYIn},
                          {"out", true, clHUD::pPosYIn, clHUD::pPosYOff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either way the first frame of the slide has run when the loop starts.
        if (c.out) {
            toIdle();
            // Hiding only requests the slide; the frame after it makes the first step, matching
            // what create() has already done for the other direction.
            hud->mHide();
            h.frame();
        } else {
            create();
        }
        // Read after the first step, so the heights in here are already moving; only x and z are
        // compared at the end.
        const engine::Vec3 score0 = hud->mScore().pTransform->transform().position();
        const engine::Vec3 tokens0 = hud->mTokens().pTransform->transform().position();
        for (int k = 1; k <= cSLIDE_FRAMES; ++k) {
            if (k > 1) h.frame();
            const float e = eased(static_cast<float>(k) / cSLIDE_FRAMES);
            // At frame 8 the eased value is 0.5, putting both counters midway between the two
            // heights; at frame 16 it is 1, so they land on the target.
            const float want = c.to * e + c.from * (1 - e);
            EXPECT_NEAR(heightOf(hud->mScore()), want, cEPS) << "frame " << k;
            EXPECT_NEAR(heightOf(hud->mTokens()), want, cEPS) << "frame " << k;
            const enPrgCtrl moving = c.out ? enPrgCtrl::Out : enPrgCtrl::In;
            // The state turns Idle within the sixteenth frame itself, not one frame after the
            // counters arrive.
            EXPECT_EQ(hud->mPrgCtrl(), k < cSLIDE_FRAMES ? moving : enPrgCtrl::Idle)
                << "frame " << k;
        }
        const engine::Vec3 score1 = hud->mScore().pTransform->transform().position();
        const engine::Vec3 tokens1 = hud->mTokens().pTransform->transform().position();
        EXPECT_FLOAT_EQ(score1.x, score0.x);
        EXPECT_FLOAT_EQ(score1.z, score0.z);
        EXPECT_FLOAT_EQ(tokens1.x, tokens0.x);
        EXPECT_FLOAT_EQ(tokens1.z, tokens0.z);
        // The loop builds a new HUD each round, so the old one is removed and a frame run before
        // the next is made.
        h.scene().destroy(hud->object());
        h.frame();
    }
}

// The pop: 0.1 s up to 1.2, 0.25 s back to 1.0, on the score only; then Idle.
TEST_F(HUDTest, APointPopsTheScoreUpAndBackDown) {
    toIdle();
    point();
    EXPECT_EQ(textOf(hud->mScore()), "1");
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Scale);
    EXPECT_EQ(hud->mScaleState().pPrgCtrl, enScaleCtrl::Grow);

    // Grow: 0.1 s is 6.4 frames, so the seventh reaches the top (clamped to 1.2).
    for (int k = 1; k <= 7; ++k) {
        h.frame();
        const float e = eased(static_cast<float>(k * cDT / 0.1));
        EXPECT_NEAR(scaleOf(hud->mScore()), 1.2f * e + 1.0f * (1 - e), cEPS) << "grow " << k;
        // The switch to Shrink happens in the frame that reaches the top. Seven frames are
        // 0.109375 s, and the 0.009375 s beyond the grow time is not carried over: the shrink
        // below starts from zero and takes a full 16 frames.
        EXPECT_EQ(hud->mScaleState().pPrgCtrl, k < 7 ? enScaleCtrl::Grow : enScaleCtrl::Shrink);
    }
    EXPECT_NEAR(scaleOf(hud->mScore()), 1.2f, cEPS);
    for (int k = 1; k <= cSLIDE_FRAMES; ++k) {
        h.frame();
        const float e = eased(static_cast<float>(k) / cSLIDE_FRAMES);
        EXPECT_NEAR(scaleOf(hud->mScore()), 1.0f * e + 1.2f * (1 - e), cEPS) << "shrink " << k;
        EXPECT_FLOAT_EQ(scaleOf(hud->mTokens()), 1.0f) << "the gem counter never pops";
    }
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
    EXPECT_EQ(hud->mScaleState().pPrgCtrl, enScaleCtrl::Null);
    EXPECT_NEAR(scaleOf(hud->mScore()), 1.0f, cEPS);
}

TEST_F(HUDTest, APointDuringAPopRestartsItFromGrow) {
    toIdle();
    point();
    // Seven of these frames grow the score and the other three shrink it.
    h.runFrames(10); // well into the shrink
    ASSERT_EQ(hud->mScaleState().pPrgCtrl, enScaleCtrl::Shrink);
    point();
    EXPECT_EQ(textOf(hud->mScore()), "2");
    EXPECT_EQ(hud->mScaleState().pPrgCtrl, enScaleCtrl::Grow);
    // Without the time going back to zero, the new grow would begin part of the way through its
    // curve.
    EXPECT_FLOAT_EQ(hud->mScaleState().pTime, 0);
    // A complete pop from the restart: 7 frames up and 16 down.
    h.runFrames(7 + cSLIDE_FRAMES);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
}

TEST_F(HUDTest, GemsShowOnlyWithTheNextPoint) {
    toIdle();
    clGameData::pProperties.pTokens = 3;
    // The refresh writes both texts whatever changed, while the pop depends on the score having
    // risen, which is why the state stays Idle here.
    hud->mUpdateValues(); // a refresh with no new point: the gems still show, without a pop
    EXPECT_EQ(textOf(hud->mTokens()), "3");
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);

    clGameData::pProperties.pTokens = 4;
    h.runFrames(30);
    EXPECT_EQ(textOf(hud->mTokens()), "3") << "nothing polls the gem count";
    point();
    EXPECT_EQ(textOf(hud->mTokens()), "4");
    EXPECT_EQ(textOf(hud->mScore()), "1");
}

// A tutorial run keeps the counters where the template put them (above the view) until the
// mode turns Normal; the slide-in then starts from the hidden height, not from the template's.
TEST_F(HUDTest, TutorialKeepsTheCountersUpUntilItEnds) {
    create(clGameData::enGameMode::Tutorial);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Tutorial);
    const float templateY = heightOf(hud->mScore());
    const float templateTokensY = heightOf(hud->mTokens());
    // The template sits higher than the slide's hidden height, so the two can be told apart when
    // the slide begins.
    EXPECT_GT(templateY, clHUD::pPosYOff);
    EXPECT_GT(templateTokensY, clHUD::pPosYOff);
    h.runFrames(200);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Tutorial);
    EXPECT_FLOAT_EQ(heightOf(hud->mScore()), templateY);
    EXPECT_FLOAT_EQ(heightOf(hud->mTokens()), templateTokensY);
    // A tall screen's view reaches above the template's height: hidden means not drawn.
    EXPECT_FALSE(drawn(hud->mScore()) || drawn(hud->mTokens()));

    clGameData::pGame.pMode = clGameData::enGameMode::Normal;
    // This frame only notices the new mode, switches the counters on and enters In; no height
    // changes yet.
    h.frame();
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::In);
    EXPECT_TRUE(drawn(hud->mScore()) && drawn(hud->mTokens()));
    EXPECT_FLOAT_EQ(heightOf(hud->mScore()), templateY) << "the slide begins on the next step";
    h.frame();
    // One sixteenth of the time eases to about 0.011, so the counters stand just below the hidden
    // height, having left the template's height in a single step.
    const float e = eased(1.0f / cSLIDE_FRAMES);
    EXPECT_NEAR(heightOf(hud->mScore()), clHUD::pPosYIn * e + clHUD::pPosYOff * (1 - e), cEPS);
    // One slide frame has run above, so 15 more complete the 16.
    h.runFrames(cSLIDE_FRAMES - 1);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
    EXPECT_NEAR(heightOf(hud->mTokens()), clHUD::pPosYIn, cEPS);
}

// A point can land while the counters slide (the first point after the tutorial often does):
// the slide still finishes and the pop follows it, instead of leaving the counters half-way.
TEST_F(HUDTest, APointDuringASlideIsShownAndPopsAfterIt) {
    struct Case {
        const char* name;
        bool tutorial;
    };
    for (const Case c : {Case{"slide-in", false}, Case{"tutorial, then slide-in", true}}) {
        SCOPED_TRACE(c.name);
        create(c.tutorial ? clGameData::enGameMode::Tutorial : clGameData::enGameMode::Normal);
        // Without the tutorial this leaves the slide five frames in, counting the one from
        // create(); in the tutorial the counters have not moved.
        h.runFrames(4);
        point();
        // The text changes at once in both cases; only the pop waits.
        EXPECT_EQ(textOf(hud->mScore()), "1");
        if (c.tutorial) {
            EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Tutorial);
            clGameData::pGame.pMode = clGameData::enGameMode::Normal;
            h.frame();
        } else {
            EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::In);
        }
        // The slide has 11 frames left in the first case and 16 in the second, so 40 is a generous
        // limit.
        ASSERT_TRUE(h.runUntil([&] { return hud->mPrgCtrl() != enPrgCtrl::In; }, 40));
        EXPECT_NEAR(heightOf(hud->mScore()), clHUD::pPosYIn, cEPS);
        // The HUD goes from In straight to Scale, with no Idle frame between them.
        EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Scale) << "the pop comes after the slide";
        h.runFrames(7 + cSLIDE_FRAMES);
        EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
        EXPECT_NEAR(scaleOf(hud->mScore()), 1.0f, cEPS);
        h.scene().destroy(hud->object());
        h.frame();
    }
}

TEST_F(HUDTest, StateSummaryNamesTheStatesAndTheNumbersWhileTheHUDLives) {
    toIdle();
    point();
    nlohmann::json j = engine::StateSummary::instance().build(h.scene());
    ASSERT_TRUE(j.contains("clHUD"));
    EXPECT_EQ(j["clHUD"]["pPrgCtrl"], "Scale");
    EXPECT_EQ(j["clHUD"]["pScale"]["pPrgCtrl"], "Grow");
    EXPECT_EQ(j["clHUD"]["pScore"]["pNumber"], 1);
    EXPECT_EQ(j["clHUD"]["pTokens"]["pNumber"], 0);
    h.scene().destroy(hud->object());
    // The summary is read again only after a frame has followed the destroy call.
    h.frame();
    EXPECT_FALSE(engine::StateSummary::instance().build(h.scene()).contains("clHUD"));
}

// The whole game booted to its main menu: the game manager's events reach the HUD it made.
class HUDGameTest : public ::testing::Test {
protected:
    // The same frame step as the template tests, so the slide and pop frame counts hold here too.
    HUDGameTest()
        : h([] {
              engine::HarnessOptions o;
              o.dt = cDT;
              return o;
          }()) {}
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        // Auto play is a static switch that other tests turn on; it has to be off so the manager
        // stops at the menu and play() decides when the run starts.
        clGameManager::sAutoPlay = false;
        ASSERT_TRUE(gyrolla::startGame(h.runtime()));
        ASSERT_TRUE(h.runUntil([] { return !clGameRefs::pLoader; }, 400));
        gm = clGameRefs::pGameManager.get();
        ASSERT_NE(gm, nullptr);
        // The manager is started by hand only if it has not left its Null state, so a manager
        // already under way is not started twice.
        if (gm->mPrgCtrl() == clGameManager::enPrgCtrl::Null) gm->mStart();
        ASSERT_TRUE(h.runUntil(
            [this] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }, 400));
    }
    // The flag is static and outlives the harness, so it is put back for the next test's boot.
    void TearDown() override { clMonoBase::pWarmUpDone = false; }

    void play(bool aTutorial) {
        // The tutorial choice goes into the profile before the play event, so it is in place when
        // the run is set up.
        clGameRefs::pProfileManager->mSetTutorial(aTutorial);
        gm->mEventMainMenuBtPlay();
        ASSERT_TRUE(h.runUntil([] { return clGameRefs::pHUD && clGameRefs::pHUD->pScript; }, 200))
            << "the run's HUD, held with its script";
        hud = clGameRefs::pHUD->pScript.get();
        h.frame(); // the HUD's object start
    }

    engine::Harness h;
    clGameManager* gm = nullptr;
    clHUD* hud = nullptr;
};

TEST_F(HUDGameTest, PointsRefreshTheHUDAndGameOverMovesItOut) {
    play(false);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::In);
    ASSERT_TRUE(h.runUntil([this] { return hud->mPrgCtrl() == enPrgCtrl::Idle; }, 40));

    gm->mEventPlayerTokens();
    // The gem is counted but not displayed; the point event below refreshes both texts and brings
    // it up.
    EXPECT_EQ(textOf(hud->mTokens()), "0") << "a gem alone does not refresh the HUD";
    gm->mEventPlayerPoints();
    EXPECT_EQ(textOf(hud->mScore()), "1");
    EXPECT_EQ(textOf(hud->mTokens()), "1");
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Scale);
    ASSERT_TRUE(h.runUntil([this] { return hud->mPrgCtrl() == enPrgCtrl::Idle; }, 40));

    EXPECT_TRUE(drawn(hud->mScore()) && drawn(hud->mTokens()));
    gm->mEventPlayerGameOver();
    // The event sets Out immediately, before any frame has run, so the slide takes the full 16
    // frames from here.
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Out);
    h.runFrames(cSLIDE_FRAMES - 1);
    EXPECT_TRUE(drawn(hud->mScore()) && drawn(hud->mTokens())) << "seen all the way up";
    // The sixteenth frame does three things together: it reaches the hidden height, returns to
    // Idle and switches the counters off. Hiding them any earlier would cut the slide short on
    // screen.
    h.frame();
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Idle);
    EXPECT_NEAR(heightOf(hud->mScore()), clHUD::pPosYOff, cEPS);
    EXPECT_FALSE(drawn(hud->mScore()) || drawn(hud->mTokens()));
}

TEST_F(HUDGameTest, TheTutorialRunSlidesTheHUDInWhenTheTutorialEnds) {
    play(true);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Tutorial);
    // One second of frames, four times the length of a slide, shows that the HUD does not leave
    // the tutorial state by time alone.
    h.runFrames(64);
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::Tutorial);
    gm->mEventTutorialEnd();
    // The HUD picks up the end of the tutorial on its next step, so a frame is needed before In
    // can be seen.
    h.frame();
    EXPECT_EQ(hud->mPrgCtrl(), enPrgCtrl::In);
    ASSERT_TRUE(h.runUntil([this] { return hud->mPrgCtrl() != enPrgCtrl::In; }, 40));
    EXPECT_NEAR(heightOf(hud->mScore()), clHUD::pPosYIn, cEPS);
}

} // namespace
