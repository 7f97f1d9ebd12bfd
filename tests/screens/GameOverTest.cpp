// The results screen: the bank on disk before any button wakes, the buttons asleep under a
// finger, the bonus offer's rules, the gifts of a launch, the wide frame, and the mission
// widget with its reward popup.
#include <cstdlib>
#include <vector>

#include "ScreenFixture.h"
#include "core/clGameData.h"
#include "engine/scene/Scene.h"
#include "menu/clPopupKinds.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "screens/clKRVMission.h"
#include "screens/clPopupMissionReward.h"
#include "screens/clSubGameOver.h"

namespace {

using GO = clSubGameOver;
using Defs = clMissionDefs;

// Drives the results screen in the booted game. A test sets up the profile, asks the menu manager
// for the screen, sends touches or notifications, then checks widgets, popups and the gems both in
// memory and on disk. The gift state and its due time are statics of the screen class, so they
// outlive any one screen; a test sets them before asking for the next results. A screen pointer is
// good only until the next call of the helper that opens results, which leaves the old screen for
// a new one.
class GameOver : public ScreenGame {
protected:
    // The results of a run that scored aScore and collected aTokens gems, as the game manager
    // asks for them.
    clSubGameOver* results(std::int32_t aScore, std::int32_t aTokens) {
        // These must be in place before the screen is requested, because it banks the run's gems
        // as it starts. With 5 gems owned and 7 collected, the file holds 12 one frame after the
        // screen appears.
        clGameData::pProperties.pScore = aScore;
        clGameData::pProperties.pTokens = aTokens;
        profile().mSetScore(aScore);
        // A new screen each time: away to the main menu first when the results are up.
        if (shown<clSubGameOver>()) {
            // Returns null when either screen fails to settle, so callers check the pointer before
            // using it.
            menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
            if (!settled<clSubMain>()) return nullptr;
        }
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
        return settled<clSubGameOver>();
    }
    // Edits a copy of the shop data and hands it back whole, so fields other than gems and
    // ownership keep their values. Ball 0 is marked owned after the fill, since filling with false
    // would take it away too.
    static void setGems(std::int32_t aTokens, bool aOwnEveryBall = false) {
        clProfileManagerDefs::stShop shop = profile().mGetShopData();
        shop.pTokens = aTokens;
        shop.pProduct.fill(aOwnEveryBall);
        shop.pProduct[0] = true;
        profile().mSetShopData(shop);
    }
    // The gems in "profiles.dat" as it is on disk now.
    static std::int32_t gemsOnDisk() {
        const std::int32_t inMemory = profile().mGetShopTokens();
        // An impossible count goes into memory first. If loading left the gems untouched, -12345
        // would come back instead of a believable number left over in memory. Only the gem count
        // is restored afterwards.
        profile().mSetShopTokens(-12345);
        EXPECT_TRUE(profile().mLoadData());
        const std::int32_t onDisk = profile().mGetShopTokens();
        profile().mSetShopTokens(inMemory);
        return onDisk;
    }
    // Names the one offer that is visible. The three flags add up as 0 or 1 each, so two offers at
    // once fail the check here, even though a name is still returned.
    static std::string offer(const clSubGameOver& aScreen) {
        const auto shown = [](const engine::Ref<engine::SceneObject>& o) {
            return o && o->activeSelf();
        };
        int count = shown(aScreen.pUnlockRandomPivot) + shown(aScreen.pGiftPivot) +
                    shown(aScreen.pFreeCoinsPivot);
        EXPECT_LE(count, 1) << "at most one offer";
        if (shown(aScreen.pUnlockRandomPivot)) return "unlock";
        if (shown(aScreen.pGiftPivot)) return "gift";
        if (shown(aScreen.pFreeCoinsPivot)) return "video";
        return "none";
    }
    clPopupManager& popups() const { return *menu->pPopupManager; }
    // Gives null both when no popup is open and when the last one in the list is of another type,
    // so the caller's null check also proves the kind of popup.
    template <class T>
    T* newestPopup() const {
        const auto& list = popups().popupList;
        return list.empty() ? nullptr : dynamic_cast<T*>(list.back().get());
    }
    // The gift's due time is measured on this unscaled clock, so tests compare and set it against
    // this value.
    double now() { return h->scene().time().unscaledTime(); }
};

TEST_F(GameOver, TheRunsGemsAreOnDiskBeforeAnyButtonWakesAndAFingerKeepsThemAsleep) {
    // Saved at once so that the file starts from a known 5 gems.
    setGems(5);
    profile().mSaveData();
    // The finger that ended the run is still down, far from every button.
    h->queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 1, {20, 1000}));
    clGameData::pProperties.pTokens = 7;
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
    // Waits only until the screen is shown, not settled: the gems have to be on disk while the
    // buttons are still coming in.
    ASSERT_TRUE(h->runUntil([this] { return shown<clSubGameOver>() != nullptr; }, 10));
    h->frame(); // the screen's start
    EXPECT_EQ(gemsOnDisk(), 12);
    clSubGameOver* screen = settled<clSubGameOver>();
    ASSERT_NE(screen, nullptr);
    h->runFrames(60);
    EXPECT_FALSE(screen->hasEnabledButton);
    for (const auto& b : screen->buttonsToActivateArray) EXPECT_FALSE(b->isInputEnabled);
    // The tap itself succeeds because the button is there to be touched; the unchanged game state
    // shows that it had no effect.
    ASSERT_TRUE(tap("Restart"));
    EXPECT_NE(gm->mPrgCtrl(), enPrgCtrl::Reset) << "nothing answers while the finger is down";

    h->queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 1, {20, 1000}));
    h->runFrames(2);
    EXPECT_TRUE(screen->hasEnabledButton);
    for (const auto& b : screen->buttonsToActivateArray) EXPECT_TRUE(b->isInputEnabled);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(GameOver, AtMostOneBonusIsOfferedByTheRulesInTheirOrder) {
    // Run before the table because the first results of a launch set the gift state and due time
    // themselves, which would overwrite what the first case puts there.
    ASSERT_NE(results(0, 0), nullptr); // the gift timer starts with the first results
    struct stCase {
        const char* pName;
        std::int32_t pGems;
        bool pOwnEveryBall, pFirstLaunch, pGiftDue;
        const char* pOffer;
    };
    // 100 gems buy a ball, so 99 and 100 sit on either side of the rule. The order read from the
    // table is the launch's first gift, then the unlock, then a gift that is due.
    const stCase cases[] = {
        {"a ball is affordable: the shop, even with a gift due", 100, false, false, true, "unlock"},
        {"affordable, but the launch's first gift comes first", 100, false, true, false, "gift"},
        {"one gem short, the gift is due", 99, false, false, true, "gift"},
        {"rich with every ball owned, nothing due", 500, true, false, false, "none"},
        {"nothing due and no video loaded", 99, false, false, false, "none"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        setGems(c.pGems, c.pOwnEveryBall);
        // 0 means the launch's first gift is still owed, -1 that it is not. A due time of 0 has
        // already passed, and 1e9 seconds is never reached in a test.
        GO::freeGiftOnFirstGameOverState = c.pFirstLaunch ? 0 : -1;
        GO::nextGiftTime = c.pGiftDue ? 0 : 1e9;
        clSubGameOver* screen = results(0, 0);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(offer(*screen), c.pOffer);
        EXPECT_FALSE(screen->willActivateVideoReward) << "no ad manager, no video";
    }
}

TEST_F(GameOver, TheFirstLaunchGivesAHundredGemsAndThenOffersTheShop) {
    clSubGameOver* screen = results(3, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GO::freeGiftOnFirstGameOverState, 0) << "the profile was made in this launch";
    EXPECT_EQ(offer(*screen), "gift");
    EXPECT_EQ(screen->txtCurrency->text(), "0");
    ASSERT_TRUE(tap("GiftOffer"));
    EXPECT_EQ(profile().mGetShopTokens(), 100);
    EXPECT_EQ(gemsOnDisk(), 100);
    auto* earned = newestPopup<clPopupEarnedStars>();
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(earned->amountText->text(), "+100");
    h->runFrames(30);
    ASSERT_TRUE(tapOn(*earned->buttonA));
    h->runFrames(2);
    EXPECT_EQ(popups().OpenPopupCount(), 0u);
    EXPECT_EQ(offer(*screen), "unlock") << "closing the popup looks at the shop again";
    EXPECT_EQ(GO::freeGiftOnFirstGameOverState, -1);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(GameOver, TheGiftsOfALaunchComeInTurnsAndTheSeventhStartsOver) {
    ASSERT_NE(results(0, 0), nullptr);
    // With the state at 0 the gift would be the one-off hundred; -1 selects the gifts that take
    // turns.
    GO::freeGiftOnFirstGameOverState = -1; // a later launch
    setGems(0);
    clSubGameOver* screen = shown<clSubGameOver>();
    struct stGift {
        std::int32_t pGems, pNextAfter;
    };
    // Gems paid, then seconds until the next gift. The seventh entry repeats the first, 30 gems
    // and 600 s, and the running total ends at 120.
    const stGift gifts[] = {{30, 600},  {20, 1200}, {10, 1800}, {10, 1800},
                            {10, 1800}, {10, 300},  {30, 600}};
    std::int32_t total = 0;
    for (const stGift& g : gifts) {
        screen->ExecuteGift();
        total += g.pGems;
        EXPECT_EQ(profile().mGetShopTokens(), total);
        EXPECT_NEAR(GO::nextGiftTime - now(), g.pNextAfter, 1e-6);
        // Closes the popup this gift opened, by the newest id, so they don't pile up over the
        // loop.
        popups().RemovePopupByID(popups().popupGUID_Generator);
    }
}

TEST_F(GameOver, ALaterLaunchOffersItsFirstGiftAfterFiveMinutesInGroupedDigits) {
    // A player who already had a profile when the game started.
    profile().pDataExists = true;
    // Makes the next results count as the first of a launch, now with a profile that already
    // existed.
    GO::mResetLaunchState();
    clSubGameOver* screen = results(2, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GO::freeGiftOnFirstGameOverState, -1);
    EXPECT_NEAR(GO::nextGiftTime - now(), 300, 5.0) << "from the first results on";
    setGems(99); // no unlock offer in the way
    screen = results(2, 0);
    EXPECT_EQ(offer(*screen), "none");

    // Owning every ball rules out the unlock offer, which 1000 gems would otherwise bring up ahead
    // of the due gift.
    setGems(1000, true);
    GO::nextGiftTime = now() - 1; // five minutes later
    screen = results(2, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(offer(*screen), "gift");
    EXPECT_EQ(screen->txtCurrency->text(), "1000") << "plain digits at the start";
    ASSERT_TRUE(tap("GiftOffer"));
    EXPECT_EQ(profile().mGetShopTokens(), 1030);
    EXPECT_EQ(screen->txtCurrency->text(), "1,030") << "grouped after a gift";
}

TEST_F(GameOver, AWatchedVideoPaysAHundredAndAFailedOneNothingEachWithItsPopupNextFrame) {
    setGems(30);
    clSubGameOver* screen = results(1, 0);
    ASSERT_NE(screen, nullptr);
    clNotificationCenter::PostNotification(nullptr, "NTF_VIDEO_REWARD_COMPLETE");
    EXPECT_EQ(profile().mGetShopTokens(), 130);
    EXPECT_EQ(gemsOnDisk(), 130);
    EXPECT_EQ(popups().OpenPopupCount(), 0u) << "the callback only schedules";
    h->frame();
    auto* earned = newestPopup<clPopupEarnedStars>();
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(earned->amountText->text(), "+100");
    // Removed so that the newest popup after the failed video can only be the one it opened.
    popups().RemovePopupByID(earned->popupID);
    h->frame();

    clNotificationCenter::PostNotification(nullptr, "NTF_VIDEO_REWARD_FAILED");
    h->frame();
    auto* oops = newestPopup<clPopupOk>();
    ASSERT_NE(oops, nullptr);
    EXPECT_EQ(oops->caption->text(), "oops!");
    EXPECT_EQ(profile().mGetShopTokens(), 130);
}

TEST_F(GameOver, TheScoreLinesShowTheRunAndTheBestInTheirColours) {
    // Sets the best score; the run's 12 points stay below it, so the two lines must show different
    // numbers.
    profile().mSetScore(1234);
    clSubGameOver* screen = results(12, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pDataValues[GO::DV_LEVEL_SCORE]->text(), "12");
    EXPECT_EQ(screen->pDataValues[GO::DV_BEST]->text(),
              "<color=#EE8943FF>BEST </color><color=#00B5FFFF>1,234</color>");
    // Each glyph carries its own colour, so the first quad belongs to the label and the last to
    // the number.
    std::vector<engine::GlyphQuad> quads = screen->pDataValues[GO::DV_BEST]->quads();
    ASSERT_FALSE(quads.empty());
    EXPECT_NEAR(quads.front().color.r, 0xEE / 255.0f, 1e-3) << "the label in orange";
    EXPECT_NEAR(quads.back().color.b, 1.0f, 1e-3) << "the number in blue";
}

TEST_F(GameOver, ACompletedMissionIsCollectedPaidAndReplacedByTheNext) {
    clMissionSystem::EvaluateMissionSlotsCompletion(); // past the first run
    clMissionSystem::ActivateMissionSlot(3);           // "10 gems in one run"
    // Ten events of one gem each reach the mission's target of 10. They don't touch the bank: the
    // 10 gems given to the results do that, 40 + 10 = 50, and the reward of 25 makes 75.
    for (int i = 0; i < 10; ++i)
        clMissionSystem::NotifyMissionEvent(Defs::MISSION_EVENT_GOT_CURRENCY, 1, nullptr);
    setGems(40);
    clSubGameOver* screen = results(5, 10);
    ASSERT_NE(screen, nullptr);
    clKRVMission& widget = *screen->pivotMissions;
    EXPECT_TRUE(widget.missionCollect->activeSelf());
    EXPECT_FALSE(widget.txtPercentage->object().activeSelf());
    EXPECT_EQ(gemsOnDisk(), 50);

    ASSERT_TRUE(tap("Collect"));
    auto* reward = newestPopup<clPopupMissionReward>();
    ASSERT_NE(reward, nullptr);
    h->frame(); // its start: the mission is shown and paid at once
    EXPECT_NE(reward->message->text().find('\n'), std::string::npos) << "18 characters are wrapped";
    EXPECT_EQ(reward->rewardAmountText->text(), "+25");
    EXPECT_EQ(gemsOnDisk(), 75);
    EXPECT_FALSE(reward->buttonA->object().activeSelf()) << "no OK for the first 0.75 s";
    h->frame(); // the button is handed back, the next mission comes up
    EXPECT_NE(clMissionSystem::activeMissionSlotIndex, 3);
    EXPECT_EQ(reward->buttonA->touchUpNotification, clPopupManager::NTF_BTN_A);
    // At 60 frames a second 0.75 s is 45 frames. The button is still hidden 41 frames after the
    // payment and must be there by 49.
    h->runFrames(40);
    EXPECT_FALSE(reward->buttonA->object().activeSelf());
    h->runFrames(8);
    ASSERT_TRUE(reward->buttonA->object().activeSelf()) << "OK once 0.75 s have passed";

    ASSERT_TRUE(tapOn(*reward->buttonA));
    h->runFrames(2);
    EXPECT_EQ(popups().OpenPopupCount(), 0u);
    const std::int32_t next = clMissionSystem::activeMissionSlotIndex;
    EXPECT_EQ(widget.missionID, next);
    EXPECT_TRUE(widget.txtPercentage->object().activeSelf());
    EXPECT_FALSE(widget.missionCollect->activeSelf());
    // Which mission follows is not fixed here, only that it isn't slot 3, so the expected target
    // is looked up from its definition.
    const std::int32_t target = Defs::mDefinition(next)->targetAmount;
    EXPECT_EQ(widget.txtPercentage->text(), "0/" + std::to_string(target));
    EXPECT_EQ(screen->txtCurrency->text(), "75");
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(GameOver, AScoreMissionReadsZeroOfOneUntilDone) {
    clMissionSystem::ActivateMissionSlot(7); // "score 20 points"
    clSubGameOver* screen = results(5, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pivotMissions->txtMissionDesc->text(), "score 20 points");
    // The 5 points scored don't show as progress towards 20: a score mission is either done or
    // not.
    EXPECT_EQ(screen->pivotMissions->txtPercentage->text(), "0/1");
}

// The frame widens on screens wider than 0.6 by the difference, in its own width.
class GameOverScreens : public GameOver {
protected:
    // Left empty so that nothing boots at the default size; the test boots the game itself after
    // choosing each screen size.
    void SetUp() override {}
};

TEST_F(GameOverScreens, AThreeByFourScreenWidensTheFrameAndNineBySixteenKeepsIt) {
    struct stCase {
        int pWidth, pHeight;
        float pScaleX;
    };
    // 768 / 1024 is 0.75, which is 0.15 over 0.6, so the frame is scaled to 1.15. 576 / 1024 is
    // 0.5625, under the limit, and the scale stays 1. The height never changes.
    for (const stCase c : {stCase{768, 1024, 1.15f}, stCase{576, 1024, 1.0f}}) {
        SCOPED_TRACE(c.pWidth);
        pOptions.width = c.pWidth;
        pOptions.height = c.pHeight;
        boot();
        clSubGameOver* screen = results(1, 0);
        ASSERT_NE(screen, nullptr);
        EXPECT_NEAR(screen->frameTransform->transform().localScale().x, c.pScaleX, 1e-4);
        EXPECT_FLOAT_EQ(screen->frameTransform->transform().localScale().y, 1.0f);
    }
}

} // namespace
