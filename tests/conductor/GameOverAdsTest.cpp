// Game over with the ad manager in the game (over the scripted services): the interstitial that
// is due comes before the results, which follow its close or its failure to show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "conductor/clGameManager.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "menu/clMenuManager.h"
#include "profile/clProfileManager.h"
#include "services/clAdManager.h"
#include "services/clScriptedAds.h"
#include "tests/support/GameBoot.h"

namespace {

using enPrgCtrl = clGameManager::enPrgCtrl;

// Boots the game with scripted ad services, so a test decides when an interstitial closes or fails
// to show.
class GameOverAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before bootGame, which creates the ad manager that calls it. The call also
        // fills in ads, so the tests can script the service only after the boot.
        clAdManager::sServiceFactory = [this](clAdManager&) {
            clAdManager::stServices s;
            auto a = std::make_unique<clScriptedAds>();
            // Taken before the move, which leaves a empty; the services own the object from then
            // on, and this pointer only observes it.
            ads = a.get();
            s.pAds = std::move(a);
            s.pConsent = std::make_unique<clScriptedConsent>();
            return s;
        };
        gm = bootGame(h, {});
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(clGameRefs::pAdManager) << "the loader registers the ad manager";
    }
    // The factory is static and captures this fixture, so it must not outlive it. The game is
    // destroyed before the shared references are cleared, so its objects still find them while
    // they go.
    void TearDown() override {
        clAdManager::sServiceFactory = nullptr;
        h.reset();
        clGameRefs::mClear();
    }
    bool until(const std::function<bool()>& aCondition, int aMax = 400) {
        return h->runUntil(aCondition, aMax);
    }
    void toGameOver() {
        ASSERT_TRUE(
            until([this] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }));
        // A fresh profile would start the tutorial; with the flag off, Play starts a normal run.
        clGameRefs::pProfileManager->mSetTutorial(false);
        gm->mEventMainMenuBtPlay();
        ASSERT_TRUE(until([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }));
        gm->mEventPlayerGameOver();
        // The hit only records the game over; this frame acts on it, leaving the manager in Idle
        // while an interstitial is up or in Null once the results are requested.
        h->frame();
    }
    std::int32_t screenIndex() const {
        return clGameRefs::pMenuManager->pScript->activeSubMenuIndex;
    }

    std::unique_ptr<engine::Harness> h;
    clGameManager* gm = nullptr;
    clScriptedAds* ads = nullptr;
};

TEST_F(GameOverAdsTest, TheFirstGameOverShowsTheInterstitialAndItsCloseBringsTheResults) {
    toGameOver();
    EXPECT_EQ(ads->pShows[static_cast<int>(enAdFormat::Interstitial)], 1);
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Idle) << "waiting for the ad";
    // About half a second of frames, to show that the results wait for the ad's end and do not
    // arrive by themselves.
    h->runFrames(30);
    EXPECT_NE(screenIndex(), clMenuManager::SUB_IDX_GAME_OVER) << "no results under the ad";
    ads->mFinish();
    EXPECT_TRUE(until([this] { return screenIndex() == clMenuManager::SUB_IDX_GAME_OVER; }, 5));
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Null);
}

TEST_F(GameOverAdsTest, AnInterstitialThatFailsToShowBringsTheResultsToo) {
    // Set before the run ends, since the interstitial is requested in the frame after the hit,
    // inside toGameOver.
    ads->pFailNextShow = true;
    toGameOver();
    EXPECT_TRUE(until([this] { return screenIndex() == clMenuManager::SUB_IDX_GAME_OVER; }, 5));
    EXPECT_TRUE(clGameRefs::pAdManager->mIsInterstitialLoaded()) << "the next one is fetched";
}

} // namespace
