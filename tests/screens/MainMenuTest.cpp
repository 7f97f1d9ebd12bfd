// The main menu: its buttons, and the shop's attention when a ball is affordable.
#include "ScreenFixture.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clNotificationCenter.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "menu/clMenuScaler.h"
#include "services/clSettings.h"
#include "sound/clSoundManager.h"

namespace {

class MainMenu : public ScreenGame {
protected:
    // Away to the options and back by their buttons: a new main menu starts with the profile as
    // it is now.
    clSubMain* reopen() {
        EXPECT_TRUE(tap("Options"));
        EXPECT_NE(settled<clSubOptions>(), nullptr);
        EXPECT_TRUE(tap("Back"));
        return settled<clSubMain>();
    }
    static engine::SceneObject* burst(const clSubMain& aMain) {
        engine::SceneObject* shop = aMain.shopBtn.get();
        return shop ? shop->find("MenuRewardCollect") : nullptr;
    }
};

TEST_F(MainMenu, TheShopStandsOutOnlyWhenABallIsAffordableAndStillForSale) {
    struct stCase {
        const char* pName;
        std::int32_t pTokens;
        bool pOwnEveryBall;
        bool pHighlighted;
    };
    const stCase cases[] = {
        {"one gem short", 99, false, false},
        {"the price of a ball", 100, false, true},
        {"rich, but every ball owned", 5000, true, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        clProfileManagerDefs::stShop shop = profile().mGetShopData();
        shop.pTokens = c.pTokens;
        shop.pProduct.fill(c.pOwnEveryBall);
        shop.pProduct[0] = true;
        profile().mSetShopData(shop);

        clSubMain* main = reopen();
        ASSERT_NE(main, nullptr);
        clMenuScaler& pulse = *main->shopScaler;
        EXPECT_EQ(main->mShopHighlighted(), c.pHighlighted);
        EXPECT_EQ(pulse.currentState != clMenuScaler::STATE_IDLE, c.pHighlighted);
        if (c.pHighlighted) {
            // The burst went off on the shop button as it rose into view, and the button pulses.
            EXPECT_FALSE(main->mShopBurstPending());
            const engine::Vec3 a = pulse.transform().localScale();
            h->runFrames(10);
            EXPECT_NE(pulse.transform().localScale().x, a.x);
        } else {
            h->runFrames(60);
            EXPECT_EQ(burst(*main), nullptr);
            EXPECT_EQ(pulse.transform().localScale().x, 1.0f);
        }
    }
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(MainMenu, TheBurstWaitsForTheButtonsAndGoesOffOnTheShopButton) {
    clProfileManagerDefs::stShop shop = profile().mGetShopData();
    shop.pTokens = 100;
    profile().mSetShopData(shop);
    ASSERT_TRUE(tap("Options"));
    ASSERT_NE(settled<clSubOptions>(), nullptr);
    ASSERT_TRUE(tap("Back"));
    ASSERT_TRUE(h->runUntil(
        [this] { return shown<clSubMain>() && shown<clSubMain>()->mShopHighlighted(); }, 10));
    clSubMain& main = *shown<clSubMain>();
    EXPECT_TRUE(main.mShopBurstPending()) << "the buttons are still below the screen";
    ASSERT_TRUE(h->runUntil([&] { return !main.mShopBurstPending(); }, 120));
    const engine::Vec2 place = main.pMainPivot->WorkingShowingPosition();
    EXPECT_LT(std::abs(main.pMainPivot->transform().localPosition().y - place.y),
              clSubMain::cSHOP_BURST_ARRIVAL + 1);
    engine::SceneObject* effect = burst(main);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().localPosition(), engine::Vec3(0.0f));
}

// The menu's music plays whenever music is switched on: on a fresh start, back from the options,
// and back from a run whose start faded it out; with music off the menu stays silent.
TEST_F(MainMenu, TheMenuMusicPlaysWithMusicOnFadesForARunAndComesBack) {
    clSoundManager& sound = *clGameRefs::pSoundManager;
    EXPECT_TRUE(sound.mIsMusicPlaying(clGameDefs::cMUSIC_NAME_DEFAULT)) << "a fresh start";
    const float into = sound.mGetMusicPlayingTime();
    ASSERT_NE(reopen(), nullptr);
    EXPECT_TRUE(sound.mIsMusicPlaying(clGameDefs::cMUSIC_NAME_DEFAULT));
    EXPECT_GT(sound.mGetMusicPlayingTime(), into) << "it plays on, not from the start";

    profile().mSetTutorial(false);
    ASSERT_TRUE(tap("PlayArea"));
    ASSERT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
    ASSERT_TRUE(h->runUntil([&] { return !sound.mIsMusicPlaying(); }, 60)) << "faded for the run";
    gm->mEventGameOverBtMainMenu();
    ASSERT_NE(settled<clSubMain>(), nullptr);
    EXPECT_TRUE(sound.mIsMusicPlaying(clGameDefs::cMUSIC_NAME_DEFAULT)) << "back on the menu";

    sound.mSetMusicCapabilities(false, true);
    sound.mStopMusic();
    ASSERT_NE(reopen(), nullptr);
    EXPECT_FALSE(sound.mIsMusicPlaying()) << "music off: a silent menu";
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(MainMenu, ATapInTheMiddleStartsTheTutorialRunOnAFreshProfile) {
    ASSERT_TRUE(profile().mGetTutorial());
    ASSERT_TRUE(tap("PlayArea"));
    EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::FadeOut);
    ASSERT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
    EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Tutorial);
    EXPECT_NE(settled<clSubTutorial>(), nullptr);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(MainMenu, TheShopAndOptionsButtonsRequestTheirScreens) {
    ASSERT_TRUE(tap("Shop"));
    EXPECT_EQ(menu->requestedMenuIndexBuffer, clMenuManager::SUB_IDX_SHOP);
    ASSERT_NE(settled<clSubShop>(), nullptr);
    ASSERT_TRUE(tap("Back"));
    ASSERT_NE(settled<clSubMain>(), nullptr);
    ASSERT_TRUE(tap("Options"));
    EXPECT_NE(settled<clSubOptions>(), nullptr);
}

// A screen hears its buttons only while it is the one shown.
TEST_F(MainMenu, PlayIsNotHeardOnceTheMainMenuHasGone) {
    ASSERT_TRUE(tap("Options"));
    ASSERT_NE(settled<clSubOptions>(), nullptr);
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
    h->frame();
    EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::Idle);
    EXPECT_NE(shown<clSubOptions>(), nullptr);
}

// No rate button is on the menu, but the handler works for one that is added.
TEST_F(MainMenu, RatingOpensTheStorePageAndRemembersTheAnswer) {
    clSubMain& main = *shown<clSubMain>();
    main.NTF_BTN_RATE_APP(clNotification(nullptr, "NTF_BTN_RATE_APP"));
    const std::vector<std::string>& links = h->scene().platform().openedLinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], clSettings::mStorePageAndroid());
    EXPECT_TRUE(profile().mGetRateReview());
}

// A phone narrower than the menus were laid out for (9:16): the title shrinks to the width it
// has, and the round buttons keep to the corners.
class NarrowMainMenu : public ScreenGame {
protected:
    NarrowMainMenu() {
        pOptions.width = 432;
        pOptions.height = 768;
    }
};

TEST_F(NarrowMainMenu, TheTitleFitsTheWidthAndTheCornerButtonsStayOnScreen) {
    clSubMain& main = *shown<clSubMain>();
    const float viewWidth = 1024.0f * 432.0f / 768.0f;
    const engine::Vec3 scale = main.titleSprite->transform().localScale();
    EXPECT_FLOAT_EQ(scale.x * main.titleSprite->size.x, viewWidth);
    EXPECT_FLOAT_EQ(scale.y, scale.x);
    for (const char* name : {"Shop", "Options"}) {
        engine::Rect r;
        ASSERT_TRUE(button(name)->ScreenRect(r)) << name;
        EXPECT_GE(r.x, 0.0f) << name;
        EXPECT_LE(r.x + r.width, 432.0f) << name;
        EXPECT_GT(r.width, 0.0f);
    }
    EXPECT_EQ(errors(), 0u) << lastError();
}

} // namespace
