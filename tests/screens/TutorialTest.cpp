// The tutorial overlay: the cues the scripted tutorial gives it, and the got-it button.
#include "ScreenFixture.h"
#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clNotificationCenter.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"

#include <nlohmann/json.hpp>

namespace {

class Tutorial : public ScreenGame {
protected:
    // From the main menu of a fresh profile into the tutorial run, its overlay in place.
    clSubTutorial* startTutorialRun() {
        EXPECT_TRUE(tap("PlayArea"));
        EXPECT_TRUE(h->runUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }, 120));
        return settled<clSubTutorial>();
    }
    static int animState(const clSubTutorial& aScreen) {
        return aScreen.tutorialAnimator->getInteger(clSubTutorial::cANIM_PARAMETER);
    }
    static clEngine& engineObject() { return *clGameRefs::pEngine->pScript; }
};

// Called directly on an overlay laid over the main menu, where no scripted tutorial runs.
TEST_F(Tutorial, TheHooksSetTheAnimationAndAreInertOnceDismissed) {
    engine::Ref<engine::SceneObject> o =
        h->scene().templates().instantiate(h->scene(), "Menus/SubMenus/SubTutorial");
    ASSERT_TRUE(o);
    clSubTutorial& screen = *o->getComponent<clSubTutorial>();
    EXPECT_EQ(clSubTutorial::mGetInstance(), &screen);
    EXPECT_EQ(animState(screen), clSubTutorial::cANIM_STATE_START);
    EXPECT_EQ(screen.tutorialAnimator->currentState(), "Start");
    EXPECT_FALSE(screen.btOK->activeSelf());
    EXPECT_EQ(screen.txtLocGotIt->text(), "Got it!");
    EXPECT_EQ(screen.locTxtTouchToSteer->text(), "HOLD TO STOP");

    struct stCase {
        const char* pName;
        void (clSubTutorial::*pHook)();
        bool pWillDie;
        int pAnimState;
        bool pClicks;
    };
    const stCase cases[] = {
        {"stops", &clSubTutorial::mPlayerStops, false, clSubTutorial::cANIM_STATE_HOLD, true},
        {"moves", &clSubTutorial::mPlayerMoves, false, clSubTutorial::cANIM_STATE_MOVING, false},
        {"stops when dismissed", &clSubTutorial::mPlayerStops, true,
         clSubTutorial::cANIM_STATE_START, false},
        {"moves when dismissed", &clSubTutorial::mPlayerMoves, true,
         clSubTutorial::cANIM_STATE_START, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        screen.willDie = false;
        screen.tutorialAnimator->setInteger(clSubTutorial::cANIM_PARAMETER, 0);
        screen.willDie = c.pWillDie;
        const std::int32_t soundsBefore = sound().mGetSoundID();
        (screen.*c.pHook)();
        EXPECT_EQ(animState(screen), c.pAnimState);
        EXPECT_EQ(sound().mGetSoundID() - soundsBefore, c.pClicks ? 1 : 0);
        if (c.pClicks) {
            EXPECT_TRUE(sound().mIsSoundPlaying(clGameDefs::cSOUND_CLICK_TAP));
        }
    }
    h->runFrames(3);
    EXPECT_EQ(screen.tutorialAnimator->currentState(), "Start");

    screen.mShowButton();
    EXPECT_TRUE(screen.btOK->activeSelf());
    h->scene().destroy(*o);
    h->frame();
    EXPECT_EQ(clSubTutorial::mGetInstance(), nullptr);
    EXPECT_EQ(errors(), 0u) << lastError();
}

// The scripted tutorial drives the overlay: the stop cue with a click 1 s in, the moving cue and
// the got-it button 1 s later.
TEST_F(Tutorial, TheScriptedTutorialCuesTheOverlayAndOffersTheButtonAfterOneCycle) {
    clSubTutorial* screen = startTutorialRun();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(clSubTutorial::mGetInstance(), screen);
    ASSERT_TRUE(h->runUntil([&] { return engineObject().mTutorialState().pTouchCount == 1; }));
    EXPECT_EQ(animState(*screen), clSubTutorial::cANIM_STATE_HOLD);
    EXPECT_EQ(screen->tutorialAnimator->currentState(), "Hold");
    EXPECT_FALSE(screen->btOK->activeSelf());
    EXPECT_EQ(button("GotIt"), nullptr) << "a hidden button cannot be pressed";

    ASSERT_TRUE(h->runUntil([&] { return engineObject().mTutorialState().pShowButton; }, 90));
    EXPECT_EQ(animState(*screen), clSubTutorial::cANIM_STATE_MOVING);
    EXPECT_TRUE(screen->btOK->activeSelf());
    EXPECT_NE(button("GotIt"), nullptr);
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(Tutorial, TheGotItButtonDoesNothingBeforeItIsShown) {
    clSubTutorial* screen = startTutorialRun();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->btOK->activeSelf());
    ASSERT_TRUE(tapOn(*screen->btOK->getComponent<clMenuTouchComponent>()));
    EXPECT_FALSE(screen->willDie);
    EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Tutorial);
}

// Pressed twice before the screen is gone, the tutorial ends once.
TEST_F(Tutorial, GotItEndsTheTutorialOnceAndLeavesThePlayToThePlayer) {
    clSubTutorial* screen = startTutorialRun();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(h->runUntil([&] { return screen->btOK->activeSelf(); }, 200));
    h->frame(); // the button's start
    ASSERT_TRUE(tap("GotIt"));
    EXPECT_TRUE(screen->willDie);
    EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Normal);
    EXPECT_FALSE(gm->mIsTutorial());
    ASSERT_TRUE(menu->requestedClearMenus);

    // The second press arrives while the screen still listens: the game manager is not asked
    // again.
    menu->requestedClearMenus = false;
    clNotificationCenter::PostNotification(nullptr, "NTF_GO_GAME_BTN");
    EXPECT_FALSE(menu->requestedClearMenus);
    const int before = animState(*screen);
    screen->mPlayerStops();
    EXPECT_EQ(animState(*screen), before) << "the cues are inert while it springs out";

    menu->RequestClearMenu();
    ASSERT_TRUE(
        h->runUntil([this] { return menu->CurrentState() == clMenuManager::STATE::OFFLINE; }, 10));
    ASSERT_TRUE(h->runUntil([] { return clSubTutorial::mGetInstance() == nullptr; }, 60));
    h->runFrames(5);
    EXPECT_EQ(engineObject().mPrgCtrl(), clEngine::enPrgCtrl::Process);
    EXPECT_EQ(errors(), 0u) << lastError();
}

} // namespace

namespace {

// The first minute of a new player, as the state summary tells it: the main menu, a tap in the
// middle, the tutorial, got it, and the run goes on as a normal one.
TEST_F(Tutorial, AFirstStartThroughTheTutorialEndsInANormalRunWithACleanLog) {
    ASSERT_NE(startTutorialRun(), nullptr);
    ASSERT_TRUE(h->runUntil([this] { return button("GotIt") != nullptr; }, 200));
    h->frame(); // the button's start
    ASSERT_TRUE(tap("GotIt"));
    h->runFrames(60);
    const nlohmann::json j = engine::StateSummary::instance().build(h->scene());
    EXPECT_EQ(j["clMenuManager"]["pCurrentState"], "OFFLINE");
    EXPECT_EQ(j["clMenuManager"]["previousSubMenuIndex"], clMenuManager::SUB_IDX_TUTORIAL);
    EXPECT_EQ(j["clGameManager"]["pPrgCtrl"], "Play");
    EXPECT_EQ(j["clGameManager"]["pTutorial"], false);
    EXPECT_EQ(j["clGameData"]["pGame"]["pMode"], "Normal");
    EXPECT_EQ(j["clEngine"]["pPrgCtrl"], "Process");
    EXPECT_EQ(j["clProfileManager"]["pTutorial"], false);
    EXPECT_EQ(j["log"]["errors"], 0) << lastError();
}

} // namespace
