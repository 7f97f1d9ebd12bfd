// The victory count-up, the developer console and the newsfeed's answer in the menu manager, in
// the booted game.
#include <gtest/gtest.h>

#include <vector>

#include "core/clGameData.h"
#include "engine/gui/Gui.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "screens/clSubDebugConsole.h"
#include "screens/clSubVictory.h"
#include "services/clNewsManager.h"
#include "tests/screens/ScreenFixture.h"

namespace {

class VictoryConsoleTest : public ScreenGame {
protected:
    void TearDown() override {
        clGameData::pProperties.pScore = 0;
        clMenuManager::sDevConsoleKey = false;
        ScreenGame::TearDown();
    }
    // Every value the first field shows, in order, until the screen is idle.
    std::vector<int> countUp(int aScore, clSubVictory*& aScreen) {
        clGameData::pProperties.pScore = aScore;
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_VICTORY);
        h->runUntil([this] { return shown<clSubVictory>() != nullptr; }, 10);
        aScreen = shown<clSubVictory>();
        std::vector<int> seen;
        if (!aScreen) return seen;
        for (int i = 0; i < 600 && aScreen->currentState != clSubVictory::STATE_IDLE; ++i) {
            h->frame();
            const int v = aScreen->dataBufferValues[clSubVictory::DV_LEVEL_SCORE];
            if (seen.empty() ? v != 0 : v != seen.back()) seen.push_back(v);
        }
        return seen;
    }
    // A finger down and up at a point of the 768 x 1024 screen, measured from its top left.
    void tapAt(float aX, float aYFromTop) {
        const engine::Vec2 at(aX, 1024.0f - aYFromTop);
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchDown, 0, at));
        h->frame();
        h->queue(engine::InputEvent::touch(engine::InputEventType::TouchUp, 0, at));
        h->frame();
    }
    void key(const char* aName) {
        h->queue(engine::InputEvent::keyEvent(engine::InputEventType::KeyDown, aName));
        h->frame();
        h->queue(engine::InputEvent::keyEvent(engine::InputEventType::KeyUp, aName));
        h->frame();
    }
};

TEST_F(VictoryConsoleTest, TheScoreCountsUpInTenthsEveryStepOfTheDelay) {
    struct Case {
        int score;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {57, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 57}},
        {7, {1, 2, 3, 4, 5, 6, 7}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        clSubVictory* v = nullptr;
        EXPECT_EQ(countUp(c.score, v), c.shown);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->currentState, clSubVictory::STATE_IDLE);
        EXPECT_EQ(v->pDataValues[0]->text(), std::to_string(c.score));
        // The best score was left at 0: the second field is passed over and shows 0.
        EXPECT_EQ(v->dataBufferValues[clSubVictory::DV_TOTAL_SCORE], 0);
        EXPECT_EQ(v->pDataValues[1]->text(), "0");
        menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
        ASSERT_NE(settled<clSubMain>(), nullptr);
    }
    EXPECT_EQ(errors(), 0u) << lastError();
}

TEST_F(VictoryConsoleTest, ACountStepComesAfterTheDelayAndTheFieldPopsWhileItCounts) {
    clGameData::pProperties.pScore = 30;
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_VICTORY);
    h->runUntil([this] { return shown<clSubVictory>() != nullptr; }, 10);
    clSubVictory* v = shown<clSubVictory>();
    ASSERT_NE(v, nullptr);
    h->runUntil([v] { return v->currentState == clSubVictory::STATE_BANG_FIELD; }, 300);
    ASSERT_EQ(v->currentState, clSubVictory::STATE_BANG_FIELD);
    // At 60 frames a second a step of 3 takes two frames (0.033 s is past 0.032 s).
    h->frame();
    EXPECT_EQ(v->dataBufferValues[0], 0);
    h->frame();
    EXPECT_EQ(v->dataBufferValues[0], 3);
    h->runFrames(8);
    EXPECT_GT(v->pDataValues[0]->object().transform().localScale().x, 1.05f) << "popped";
    h->runUntil([v] { return v->currentState == clSubVictory::STATE_IDLE; }, 300);
    h->runFrames(30);
    EXPECT_NEAR(v->pDataValues[0]->object().transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(v->pDataDesc[0]->object().transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(VictoryConsoleTest, TheConsoleClosesOnCommandInEveryPassOnceTicked) {
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_DEBUG_CONSOLE);
    clSubDebugConsole* console = settled<clSubDebugConsole>();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(menu->requestedClearMenus);
    // The toggle is the top row.
    tapAt(120, 48);
    EXPECT_TRUE(console->toggleCloseOnCommand);
    EXPECT_TRUE(menu->requestedClearMenus) << "asked in the pass that ticked it";
    // Held off, the manager leaves the request alone: every pass asks again.
    menu->pCurrentState = clMenuManager::STATE::WAITING;
    for (int i = 0; i < 3; ++i) {
        menu->requestedClearMenus = false;
        h->frame();
        EXPECT_TRUE(menu->requestedClearMenus) << "pass " << i;
    }
    menu->pCurrentState = clMenuManager::STATE::IDLE;
    h->runUntil([this] { return menu->CurrentState() == clMenuManager::STATE::OFFLINE; }, 10);
    EXPECT_EQ(menu->CurrentState(), clMenuManager::STATE::OFFLINE);
    EXPECT_EQ(menu->SubMenu(), nullptr);
    // While it is still on its way out it asks nothing: the next screen stays.
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
    EXPECT_NE(settled<clSubMain>(), nullptr);
}

TEST_F(VictoryConsoleTest, TheConsolesTabsAndButtonsAnswerTaps) {
    menu->RequestMenuIndex(clMenuManager::SUB_IDX_DEBUG_CONSOLE);
    clSubDebugConsole* console = settled<clSubDebugConsole>();
    ASSERT_NE(console, nullptr);
    engine::LogCapture::instance().reset();
    // Default tab: the rows below the toggle and the toolbar are "FX" and its three buttons.
    // Rows: margin 24, toggle 48 + 12, toolbar 48 + 12, label 36 + 12, buttons 48.
    const float fxRow = 24 + 60 + 60 + 48 + 24;
    tapAt(384, fxRow);
    EXPECT_EQ(engine::LogCapture::instance().count("Background Particles"), 1u);
    EXPECT_TRUE(clSubDebugConsole::backgroundParticlesState) << "logged, not changed";
    // The second tab and its grid: three columns of 400 / 3, the first row below the label.
    tapAt(600, 24 + 60 + 24);
    EXPECT_EQ(console->toolbarInt, 1);
    const float gridTop = 24 + 60 + 60 + 48;
    tapAt(24 + 400 * 5 / 6.0f, gridTop + 48 + 24); // row 2, column 3: "Option 6"
    EXPECT_EQ(clSubDebugConsole::metaDataIndexSelector, 5);
    // "Execute Option" under the view and its label.
    tapAt(100, gridTop + 300 + 12 + 48 + 24);
    EXPECT_EQ(engine::LogCapture::instance().count("Meta data option : Option 6"), 1u);
    EXPECT_FALSE(menu->requestedClearMenus);
    clSubDebugConsole::metaDataIndexSelector = 0;
}

TEST_F(VictoryConsoleTest, TheConsoleKeyWorksOnlyInADevelopersGame) {
    key(clMenuManager::cDEV_CONSOLE_KEY);
    h->runFrames(10);
    EXPECT_EQ(shown<clSubDebugConsole>(), nullptr) << "a player's game never reaches it";

    clMenuManager::sDevConsoleKey = true;
    key(clMenuManager::cDEV_CONSOLE_KEY);
    EXPECT_NE(settled<clSubDebugConsole>(), nullptr);
    key(clMenuManager::cDEV_CONSOLE_KEY);
    EXPECT_NE(settled<clSubMain>(), nullptr) << "the same key goes back";
}

TEST_F(VictoryConsoleTest, TheNewsfeedsYesOpensTheStorePageAndAnythingElseNothing) {
    // A manager with something to show, made from the game's files as a start would find them.
    std::string error;
    const auto save = h->saveFolder();
    ASSERT_TRUE(engine::Platform::writeFile(
        save / clNewsManager::cINFO_FILENAME,
        clNewsFiles::mWriteInfo(
            {{5, "Game 5", "https://v.example.invalid/5.mp4", "https://ios.example.invalid/5",
              "https://android.example.invalid/5"}}),
        error));
    ASSERT_TRUE(engine::Platform::writeFile(save / clNewsManager::cDATA_FILENAME,
                                            clNewsFiles::mWriteData({1, 0, true, true, false}),
                                            error));
    ASSERT_TRUE(engine::Platform::writeFile(save / clNewsManager::cVIDEO_FILENAME, {0}, error));
    engine::Ref<engine::SceneObject> o =
        h->runtime().templates().instantiate(h->scene(), "Managers/NewsManager");
    ASSERT_TRUE(o);
    clGameRefs::pNewsManager = engine::Ref<clNewsManager>(o->getComponent<clNewsManager>());
    h->frame();
    ASSERT_TRUE(clGameRefs::pNewsManager->mCanShow());

    const auto& links = h->runtime().platform().openedLinks();
    clNotificationCenter::PostNotification(nullptr, "NTF_NEWSFEED_RESULT", {{"result", 1}});
    EXPECT_TRUE(links.empty());
    clNotificationCenter::PostNotification(nullptr, "NTF_NEWSFEED_RESULT", {{"result", 0}});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], "https://android.example.invalid/5");
}

TEST_F(VictoryConsoleTest, TheLevelTileShowsItsNumberFromOne) {
    engine::Ref<engine::SceneObject> tile =
        h->runtime().templates().instantiate(h->scene(), "Menus/Common/LevelBlock");
    ASSERT_TRUE(tile);
    auto* block = tile->getComponent<clWgtLevelBlock>();
    ASSERT_NE(block, nullptr);
    block->id = 4;
    h->frame();
    EXPECT_EQ(block->txtID->text(), "5");
    EXPECT_EQ(errors(), 0u) << lastError();
}

} // namespace
