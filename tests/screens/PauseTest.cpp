// The pause screen: it comes while the game's clock stands still, and its button resumes.
#include "ScreenFixture.h"
#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clNotificationCenter.h"
#include "engine/scene/Scene.h"
#include "services/clAdManager.h"

namespace {

class Pause : public ScreenGame {
protected:
    // Without ads: the interstitial of the first game over has tests of its own.
    void SetUp() override {
        clAdManager::sAdsOff = true;
        ScreenGame::SetUp();
    }
    void TearDown() override {
        ScreenGame::TearDown();
        clAdManager::sAdsOff = false;
    }
    // A run under the player's control: the tutorial when aTutorial, else a normal one.
    void play(bool aTutorial) {
        profile().mSetTutorial(aTutorial);
        ASSERT_TRUE(tap("PlayArea"));
        ASSERT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
    }
    void pause() { clNotificationCenter::PostNotification(nullptr, "NTF_PAUSE"); }
};

TEST_F(Pause, ThePauseScreenSpringsInWhileTimeStandsStillAndItsButtonResumes) {
    play(false);
    pause();
    ASSERT_TRUE(gm->mIsPaused());
    EXPECT_EQ(h->scene().time().timeScale(), 0.0f);
    clSubPause* screen = settled<clSubPause>(200);
    ASSERT_NE(screen, nullptr) << "its springs step on their own while the game is paused";
    EXPECT_EQ(screen->pMainPivot->transform().localPosition().y,
              screen->pMainPivot->WorkingShowingPosition().y);
    ASSERT_TRUE(screen->pShadowInstance) << "the play field is dimmed";

    ASSERT_TRUE(tap("Resume"));
    EXPECT_FALSE(gm->mIsPaused());
    EXPECT_EQ(h->scene().time().timeScale(), 1.0f);
    EXPECT_FALSE(screen->mRestoredTutorial());
    ASSERT_TRUE(
        h->runUntil([this] { return menu->CurrentState() == clMenuManager::STATE::OFFLINE; }, 10));
    EXPECT_EQ(menu->activeSubMenuIndex, clMenuManager::SUB_IDX_NONE);
    EXPECT_EQ(errors(), 0u) << lastError();
}

// Leaving from the pause screen counts the run: the ball ends as if hit, the score goes into the
// profile and the results screen follows.
TEST_F(Pause, TheMainMenuButtonEndsTheRunAsAHitWouldAndItsScoreCounts) {
    play(false);
    ASSERT_TRUE(h->runUntil([] { return clGameData::pProperties.pScore >= 2; }, 400));
    const std::int32_t score = clGameData::pProperties.pScore;
    pause();
    ASSERT_NE(settled<clSubPause>(200), nullptr);
    ASSERT_TRUE(tap("MainMenu"));
    EXPECT_FALSE(gm->mIsPaused());
    EXPECT_EQ(h->scene().time().timeScale(), 1.0f);
    ASSERT_TRUE(h->runUntil([] { return !clGameData::pGame.pRunning; }, 10));
    EXPECT_TRUE(clGameData::pPlayer.pKilled);
    EXPECT_EQ(profile().mGetScoreCurrent(), score);
    EXPECT_GE(profile().mGetScoreBest(), score);
    // The game manager has asked for the results screen once it has passed game over.
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::GameOver);
    h->frame();
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Null) << "the results screen is requested";
    EXPECT_EQ(errors(), 0u) << lastError();
}

// Without its overlay back the player could never end the tutorial, and a tutorial run scores
// nothing and has no traffic.
TEST_F(Pause, ResumingATutorialRunBringsTheTutorialScreenBackWithItsButton) {
    play(true);
    ASSERT_TRUE(h->runUntil(
        [] { return clGameRefs::pEngine->pScript->mTutorialState().pShowButton; }, 200));
    pause();
    ASSERT_NE(settled<clSubPause>(200), nullptr);
    ASSERT_TRUE(tap("Resume"));
    EXPECT_TRUE(shown<clSubPause>()->mRestoredTutorial());
    clSubTutorial* again = settled<clSubTutorial>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(clSubTutorial::mGetInstance(), again);
    EXPECT_TRUE(again->btOK->activeSelf()) << "the button was offered before the pause";
    ASSERT_TRUE(tap("GotIt"));
    EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Normal);
    EXPECT_EQ(errors(), 0u) << lastError();
}

// Two posts in one frame pause and resume; the second pause is the game manager's to answer.
TEST_F(Pause, AResumeAndAPauseInOneFrameKeepThePauseScreen) {
    play(true);
    pause();
    ASSERT_NE(settled<clSubPause>(200), nullptr);
    pause();
    pause();
    EXPECT_TRUE(gm->mIsPaused());
    h->runFrames(3);
    EXPECT_NE(shown<clSubPause>(), nullptr);
    EXPECT_EQ(menu->requestedMenuIndexBuffer, clMenuManager::SUB_IDX_NONE);
}

} // namespace
