#include <gtest/gtest.h>

#include "conductor/GameSetup.h"
#include "conductor/clEngine.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "playfield/clDispenser.h"
#include "playfield/clPlayer.h"

namespace {

// The real game booted to its main menu, with the engine object waiting beside the loop. Frames
// of 1/64 s land every timer of the tutorial on an exact frame.
class EngineTest : public ::testing::Test {
protected:
    EngineTest()
        : h([] {
              engine::HarnessOptions o;
              o.dt = 1.0 / 64.0;
              return o;
          }()) {}
    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        clGameManager::sAutoPlay = false;
        ASSERT_TRUE(gyrolla::startGame(h.runtime()));
        ASSERT_TRUE(
            h.runUntil([] { return clGameRefs::pEngine && clGameRefs::pEngine->pScript; }, 400));
        h.frame(); // the engine's first step makes the ball and the dispenser
        engine = clGameRefs::pEngine->pScript.get();
    }
    void TearDown() override { clMonoBase::pWarmUpDone = false; }
    // A run in the given mode, started the way the game manager's start sequence does it.
    void startRun(clGameData::enGameMode aMode) {
        clGameData::mReset();
        clGameData::pGame.pMode = aMode;
        clGameData::pGame.pRunning = true;
        clGameData::pGame.pTransit = true;
        engine->mEnabled();
    }
    engine::Harness h;
    clEngine* engine = nullptr;
};

TEST_F(EngineTest, TheBallAndTheDispenserExistBeforeAnyRun) {
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::Idle);
    ASSERT_NE(engine->mPlayer(), nullptr);
    ASSERT_NE(engine->mDispenser(), nullptr);
    EXPECT_EQ(engine->mPlayer()->object().name(), "Player");
    EXPECT_EQ(engine->mDispenser()->object().name(), "Dispenser");
    EXPECT_EQ(engine->mPlayer()->transform().parent(), &engine->transform());
}

TEST_F(EngineTest, TheTutorialStopsTheBallAt125AndOffersOkAt2Seconds) {
    startRun(clGameData::enGameMode::Tutorial);
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::Tutorial);
    // Sample the script every frame: when the scripted stop lands and when the button shows.
    double stopAt = -1, buttonAt = -1, releaseAt = -1;
    int touches = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        const int before = engine->mTutorialState().pTouchCount;
        const bool hadButton = engine->mTutorialState().pShowButton;
        const bool pendingStop = engine->mTutorialState().pPlayerControl;
        h.frame();
        const double t = frame / 64.0;
        touches += engine->mTutorialState().pTouchCount - before;
        if (pendingStop && !engine->mTutorialState().pPlayerControl && stopAt < 0) stopAt = t;
        if (!hadButton && engine->mTutorialState().pShowButton) buttonAt = releaseAt = t;
    }
    // Each change of step takes its own frame (the cue's frame, then the wait restarts), so the
    // stop lands one frame after 1.25 s and the release two frames after 2.0 s.
    const double frame = 1.0 / 64.0;
    EXPECT_DOUBLE_EQ(stopAt, 1.25 + frame);
    EXPECT_DOUBLE_EQ(buttonAt, 2.0 + 2 * frame);
    EXPECT_DOUBLE_EQ(releaseAt, buttonAt) << "the button comes with the first release";
    EXPECT_EQ(touches, 2) << "stop cues at 1 s and 3 s";
}

TEST_F(EngineTest, TheDriverLetsGoOnceTheTutorialEnds) {
    startRun(clGameData::enGameMode::Tutorial);
    h.runFrames(130);
    clGameData::pGame.pMode = clGameData::enGameMode::Normal; // the OK button
    h.frame();
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::Process)
        << "no scripted stop in the real run";
}

TEST_F(EngineTest, AHitReachesTheGameManagerOneEngineStepLaterAndWaitsOutAPause) {
    startRun(clGameData::enGameMode::Normal);
    h.runFrames(10);
    clGameData::pPaused = true;
    engine->mEventPlayerGameOver();
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::GameOver);
    EXPECT_FALSE(engine->mDispenser()->pItems.pEnabled) << "gems stop at once";
    EXPECT_FALSE(engine->mDispenser()->pHazards.pEnabled) << "and turrets too";
    h.runFrames(5);
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::GameOver) << "a paused game waits";
    clGameData::pPaused = false;
    h.frame();
    EXPECT_EQ(engine->mPrgCtrl(), clEngine::enPrgCtrl::Null);
}

} // namespace
