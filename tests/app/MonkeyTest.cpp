#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Monkey.h"
#include "conductor/clGameManager.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runner.h"
#include "engine/runtime/StateSummary.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupManager.h"
#include "services/clAdManager.h"
#include "tests/support/GameBoot.h"

namespace {

// The whole game booted headless to its idle main menu, for the soak bot to play on.
class MonkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = bootGame(h, {});
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(h->runUntil(
            [this] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }, 400));
    }
    void TearDown() override { clMenuTouchComponent::sOverlays = 0; }

    nlohmann::json summary() { return engine::StateSummary::instance().build(h->scene()); }
    static clPopupManager& popups() { return *clMenuManager::GetInstance()->pPopupManager; }
    std::size_t openPopups() { return summary()["clPopupManager"]["popupList"].size(); }
    // The bot plays this many seconds of game time on the booted game.
    void play(Monkey& aMonkey, double aSeconds) {
        engine::RunOptions run;
        run.maxFrames = static_cast<std::int64_t>(aSeconds * 60);
        run.script = &aMonkey.script();
        run.afterFrame = [&aMonkey](engine::Runtime& rt) { aMonkey.afterFrame(rt); };
        engine::runFrames(h->backend(), h->runtime(), run);
    }
    // The shop, whose own buttons and carousel stand still while a popup is open over it, with a
    // notice open: the notice's OK button is the one thing on the screen that answers.
    void openNoticeInTheShop() {
        clMenuManager::GetInstance()->RequestMenuIndex(clMenuManager::SUB_IDX_SHOP);
        ASSERT_TRUE(h->runUntil(
            [this] {
                const nlohmann::json menu = summary()["clMenuManager"];
                return menu["pCurrentState"] == "IDLE" && menu["pSubMenu"].is_object() &&
                       menu["pSubMenu"]["class"] == "clSubShop";
            },
            300));
        ASSERT_GE(
            popups().RequestPopupOK(clPopupManager::POPUP_ID_OK_A, "", "A notice", "ok", "", true),
            0);
        h->runFrames(30); // the popup springs in
        ASSERT_EQ(openPopups(), 1u);
    }

    std::unique_ptr<engine::Harness> h;
    clGameManager* gm = nullptr;
};

// Nobody plays: whatever the summaries publish, the watchdog's view must stand still, or it could
// never see a screen that stops answering (the ad manager's clocks once hid every stall).
TEST_F(MonkeyTest, AnIdleGameLooksStillToTheWatchdog) {
    h->runFrames(600); // the banner comes in once and moves the menu
    const nlohmann::json before = summary();
    h->runFrames(600);
    const nlohmann::json after = summary();
    const nlohmann::json moved =
        nlohmann::json::diff(nlohmann::json::parse(Monkey::stillness(before)),
                             nlohmann::json::parse(Monkey::stillness(after)));
    EXPECT_TRUE(moved.empty()) << "these move with the clock alone; the watchdog must leave them "
                                  "out: "
                               << moved.dump();
    EXPECT_NE(before["frame"], after["frame"]);
}

// The shop's notice leaves one small OK button to press: random taps alone missed it for minutes
// at a time, taps aimed at the buttons on offer close it within seconds for every seed below.
TEST_F(MonkeyTest, ItFindsTheOnlyButtonAPopupOffers) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 20261224u}) {
        SCOPED_TRACE(seed);
        if (seed != 1u) SetUp(); // a fresh game for each player
        openNoticeInTheShop();
        ASSERT_FALSE(HasFatalFailure());
        Monkey monkey(seed, 768, 1024);
        const double start = h->scene().time().unscaledTime();
        bool closed = false;
        engine::RunOptions run;
        run.maxFrames = 60 * 30;
        run.script = &monkey.script();
        run.afterFrame = [&](engine::Runtime& rt) {
            monkey.afterFrame(rt);
            if (!closed && openPopups() == 0) closed = true;
        };
        engine::FrameStepper stepper(h->backend(), h->runtime(), run);
        while (!closed && stepper.step()) {
        }
        EXPECT_TRUE(closed) << "still open after " << h->scene().time().unscaledTime() - start
                            << " s of play";
        EXPECT_EQ(summary()["clMenuManager"]["pSubMenu"]["class"], "clSubShop");
    }
}

// A screen that stops answering is still reported, with where the game was.
TEST_F(MonkeyTest, AScreenThatStopsAnsweringIsReportedWithWhereTheGameWas) {
    openNoticeInTheShop();
    ASSERT_FALSE(HasFatalFailure());
    // Every button deaf, as a broken popup's would be (a bit of the overlays nobody else uses).
    clMenuTouchComponent::sOverlays = 1u << 7;
    Monkey monkey(7, 768, 1024);
    monkey.stuckAfter = 20;
    engine::LogCapture::instance().reset();
    play(monkey, 40);
    const std::string error = engine::LogCapture::instance().lastError();
    EXPECT_NE(error.find("monkey: the game has not answered"), std::string::npos) << error;
    EXPECT_NE(error.find("popups: clPopupOk \"PopupOk\""), std::string::npos) << error;
    EXPECT_NE(error.find("game MainMenu"), std::string::npos) << error;
    EXPECT_NE(error.find("no run"), std::string::npos) << error;
}

} // namespace
