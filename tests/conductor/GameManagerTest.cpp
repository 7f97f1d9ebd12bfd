#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "conductor/GameSetup.h"
#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameRefs.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/gui/Gui.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/SceneObject.h"
#include "presentation/clMainCamera.h"
#include "profile/clProfileManager.h"
#include "services/clAdManager.h"
#include "services/clLeaderboard.h"
#include "sound/clSoundManager.h"
#include "tests/support/GameBoot.h"

namespace {

using enPrgCtrl = clGameManager::enPrgCtrl;
using enMenuCtrl = clGameManager::enMenuCtrl;
using enResetGame = clGameManager::enResetGame;
using enStartSeq = clGameManager::enStartSeq;

// The whole start scene on the headless backend, run up to the main menu's first frame.
class GameManagerTest : public ::testing::Test {
protected:
    explicit GameManagerTest(engine::HarnessOptions aOptions = {})
        : pOptions(std::move(aOptions)) {}

    // These follow the flow without ads; the ad flow at game over has tests of its own.
    void SetUp() override {
        clAdManager::sAdsOff = true;
        boot();
    }
    void TearDown() override { clAdManager::sAdsOff = false; }

    // A fresh process: a new harness with an empty save folder, booted to the main menu.
    void boot() {
        gm = bootGame(h, pOptions);
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->mPrgCtrl(), enPrgCtrl::MainMenu);
    }

    // Frames run until the condition holds; -1 when it did not within the limit.
    int framesUntil(const std::function<bool()>& aCondition, int aMax = 400) {
        for (int i = 1; i <= aMax; ++i) {
            h->frame();
            if (aCondition()) return i;
        }
        return -1;
    }
    void toMenuIdle() {
        ASSERT_GT(framesUntil([this] { return gm->mMainMenuCtrl() == enMenuCtrl::Idle; }), 0);
    }
    // From the idle main menu into a normal (not tutorial) run under the player's control.
    void toPlay(bool aTutorial = false) {
        toMenuIdle();
        profile().mSetTutorial(aTutorial);
        gm->mEventMainMenuBtPlay();
        ASSERT_GT(framesUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }), 0);
    }
    void toGameOverScreen() {
        toPlay();
        gm->mEventPlayerGameOver();
        h->frame();
        ASSERT_EQ(gm->mPrgCtrl(), enPrgCtrl::Null);
    }
    bool blackAtFadeDepth() const {
        for (const auto& d : h->scene().gui().draws())
            if (d.depth == clGameManager::cFADE_DEPTH && d.color.a == 1.0f) return true;
        return false;
    }
    bool anythingAtFadeDepth() const {
        for (const auto& d : h->scene().gui().draws())
            if (d.depth == clGameManager::cFADE_DEPTH && d.color.a > 0.0f) return true;
        return false;
    }
    static clProfileManager& profile() { return *clGameRefs::pProfileManager; }
    static clMainCamera& camera() { return *clGameRefs::pMainCamera->pScript; }
    void pause() { clNotificationCenter::PostNotification(nullptr, "NTF_PAUSE"); }

    engine::HarnessOptions pOptions;
    std::unique_ptr<engine::Harness> h;
    clGameManager* gm = nullptr;
};

TEST_F(GameManagerTest, MainMenuFadesInFromTheLoadersBlackInOneSecond) {
    EXPECT_TRUE(clGameRefs::pMenuManager) << "the start scene's MenuManager is wrapped";
    const int frames = framesUntil([this] { return gm->mMainMenuCtrl() == enMenuCtrl::Idle; });
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(gm->mTime(), 0.0f);
    h->frame();
    EXPECT_FALSE(anythingAtFadeDepth()) << "the fade-in removes the black layer when done";

    const nlohmann::json j = engine::StateSummary::instance().build(h->scene())["clGameManager"];
    EXPECT_EQ(j["pPrgCtrl"], "MainMenu");
    EXPECT_EQ(j["pMainMenu"], "Idle");
    EXPECT_EQ(j["pEnabled"], true);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// Play on the main menu: 0.5 s of camera glide, the run starts, 0.25 s later the ball is handed
// over. A fresh profile plays the tutorial first, and points do not count in it.
TEST_F(GameManagerTest, PlayStartsANormalOrTutorialRunOnTime) {
    struct stCase {
        const char* pName;
        bool pTutorialFlag;
        clGameData::enGameMode pMode;
        int pScoreAfterPoint;
    };
    const stCase cases[] = {
        {"fresh profile: tutorial", true, clGameData::enGameMode::Tutorial, 0},
        {"tutorial done: normal", false, clGameData::enGameMode::Normal, 1},
    };
    ASSERT_TRUE(profile().mGetTutorial()) << "a new profile has the tutorial to show";
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        boot();
        ASSERT_FALSE(HasFatalFailure());
        toMenuIdle();
        profile().mSetTutorial(c.pTutorialFlag);
        profile().mSaveData();

        gm->mEventMainMenuBtPlay();
        EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::FadeOut);
        EXPECT_EQ(camera().mPrgCtrl(), clMainCamera::enPrgCtrl::Move);
        EXPECT_EQ(gm->mIsTutorial(), c.pTutorialFlag);
        // The tutorial flag is off on disk at once, before the run even starts.
        profile().mSetTutorial(true);
        ASSERT_TRUE(profile().mLoadData());
        EXPECT_FALSE(profile().mGetTutorial());

        EXPECT_NEAR(framesUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Start; }), 30, 1);
        EXPECT_EQ(gm->mStartSeq(), enStartSeq::FadeIn);
        EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::Null);
        EXPECT_EQ(clGameData::pGame.pMode, c.pMode);
        EXPECT_TRUE(clGameData::pGame.pRunning);
        EXPECT_TRUE(clGameData::pGame.pTransit);

        // 0.25 s to PlayerControl, then one more frame hands the ball over.
        EXPECT_NEAR(framesUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }), 16, 1);
        EXPECT_EQ(gm->mStartSeq(), enStartSeq::Null);

        const std::int32_t sounds = clGameRefs::pSoundManager->mGetSoundID();
        gm->mEventPlayerPoints();
        gm->mEventPlayerTokens();
        EXPECT_EQ(clGameData::pProperties.pScore, c.pScoreAfterPoint);
        EXPECT_EQ(clGameData::pProperties.pTokens, 1) << "gems count in every run";
        EXPECT_EQ(clGameRefs::pSoundManager->mGetSoundID() - sounds, c.pScoreAfterPoint)
            << "the point sound plays with the point";

        // The ad manager's answer cannot end a run that is still being played.
        gm->mShowGameResults();
        EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Play);
        EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
    }
}

TEST_F(GameManagerTest, GameOverRecordsTheScoreAndOpensResultsInTheNextStep) {
    toPlay();
    for (int i = 0; i < 3; ++i) gm->mEventPlayerPoints();
    gm->mEventPlayerGameOver();
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::GameOver);
    EXPECT_FALSE(clGameData::pGame.pRunning);
    profile().pData.pScore.pCurrent = 0;
    ASSERT_TRUE(profile().mLoadData());
    EXPECT_EQ(profile().mGetScoreCurrent(), 3) << "the score is saved at game over";

    h->frame(); // no interstitial is due: the game-over screen at once
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Null);
    gm->mShowGameResults();
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Null) << "only an interstitial's end brings results";
}

// The player quits in the frame of the game over, before any save of it has been answered: the
// game's end still puts the run's profile and leaderboard on disk.
TEST_F(GameManagerTest, QuittingRightAfterAGameOverLosesNothing) {
    std::mutex m;
    std::map<std::string, std::vector<std::uint8_t>> written; // each file as last written
    const std::filesystem::path folder = h->saveFolder();     // which goes with the harness
    engine::Platform::setFileChangedHook([&] {
        std::lock_guard lock(m);
        for (const char* name : {"profiles.dat", cLEADERBOARD_FILE}) {
            std::ifstream in(folder / name, std::ios::binary);
            written[name].assign(std::istreambuf_iterator<char>(in), {});
        }
    });
    toPlay();
    for (int i = 0; i < 12; ++i) gm->mEventPlayerPoints();
    gm->mEventPlayerGameOver();
    h.reset(); // the game ends here
    engine::Platform::setFileChangedHook({});

    ASSERT_EQ(written["profiles.dat"].size(), clProfileManagerDefs::cDATA_SIZE);
    const auto& p = written["profiles.dat"];
    const auto get32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 |
                                         p[at + 3] << 24);
    };
    EXPECT_EQ(get32(13), 12) << "the run's score";
    stLeaderboardData board;
    std::string error;
    ASSERT_TRUE(mParseLeaderboard(written[cLEADERBOARD_FILE], board, error)) << error;
    EXPECT_EQ(board.pRuns, 1);
    EXPECT_EQ(board.pAchievements["points_10"], 100.0f);
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

// A game-over button: 0.5 s to black, the run's data reset, its objects destroyed, then the
// target screen with the main menu's fade-in.
TEST_F(GameManagerTest, ResetFadesToBlackThenRebuildsTheTarget) {
    // The buttons are plain functions, not pointers to members: GCC 12 under
    // -fsanitize=undefined reads the fixture's member `gm` for such a call in one branch only
    // and calls through garbage in the other.
    struct stCase {
        const char* pName;
        void (*pButton)(clGameManager&);
        enResetGame pTarget;
    };
    const stCase cases[] = {
        {"main menu", [](clGameManager& m) { m.mEventGameOverBtMainMenu(); },
         enResetGame::MainMenu},
        {"shop", [](clGameManager& m) { m.mEventBtShop(); }, enResetGame::Shop},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        boot();
        ASSERT_FALSE(HasFatalFailure());
        toGameOverScreen();
        ASSERT_FALSE(HasFatalFailure());
        clGameData::pProperties.pScore = 5;

        c.pButton(*gm);
        EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Reset);
        EXPECT_EQ(gm->mResetTarget(), c.pTarget);
        EXPECT_NEAR(framesUntil([this] { return gm->mResetGame() == enResetGame::ResetData; }), 31,
                    2);
        EXPECT_TRUE(blackAtFadeDepth());
        EXPECT_EQ(clGameData::pProperties.pScore, 5) << "nothing is reset before the black";

        h->frame();
        EXPECT_EQ(gm->mResetGame(), enResetGame::DestroyObjs);
        EXPECT_EQ(clGameData::pProperties.pScore, 0);
        EXPECT_EQ(camera().mPrgCtrl(), clMainCamera::enPrgCtrl::Idle);
        EXPECT_EQ(camera().transform().localPosition(), clMainCamera::cMENU_POS);
        h->frame();
        EXPECT_EQ(gm->mResetGame(), c.pTarget);
        h->frame();
        EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::MainMenu);
        EXPECT_EQ(gm->mMainMenuCtrl(), enMenuCtrl::FadeIn);
        EXPECT_EQ(gm->mResetGame(), enResetGame::Null);
        EXPECT_EQ(gm->mTime(), 0.0f);
        EXPECT_TRUE(blackAtFadeDepth()) << "the black stays until the fade-in takes it";

        EXPECT_NEAR(framesUntil([this] { return gm->mMainMenuCtrl() == enMenuCtrl::Idle; }), 60, 2);
        EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
            << engine::LogCapture::instance().lastError();
    }
}

TEST_F(GameManagerTest, TwoPausePostsPauseAndResumeAndTheFlowWaits) {
    toMenuIdle();
    profile().mSetTutorial(false);
    gm->mEventMainMenuBtPlay();
    ASSERT_GT(framesUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Start; }), 0);
    h->runFrames(3);

    pause();
    EXPECT_TRUE(gm->mIsPaused());
    EXPECT_TRUE(clGameData::pPaused);
    EXPECT_EQ(h->scene().time().timeScale(), 0.0f);
    EXPECT_TRUE(clGameRefs::pSoundManager->mIsPaused());
    const float held = gm->mTime();
    h->runFrames(30); // twice the start sequence
    EXPECT_EQ(gm->mPrgCtrl(), enPrgCtrl::Start) << "the start sequence waits while paused";
    EXPECT_EQ(gm->mTime(), held);

    pause();
    EXPECT_FALSE(gm->mIsPaused());
    EXPECT_FALSE(clGameData::pPaused);
    EXPECT_EQ(h->scene().time().timeScale(), 1.0f);
    EXPECT_FALSE(clGameRefs::pSoundManager->mIsPaused());
    EXPECT_GT(framesUntil([this] { return gm->mPrgCtrl() == enPrgCtrl::Play; }), 0);
}

// The window asks for a pause on focus loss, Escape and P; only a run can be paused, and only a
// key can end the pause: coming back to the window must not resume by itself.
TEST_F(GameManagerTest, WindowPauseRequestsPauseOnlyARun) {
    enum class enWhere { Menu, Play, Paused };
    struct stCase {
        const char* pName;
        enWhere pWhere;
        const char* pKey; // or null for a focus loss
        bool pPausedAfter;
    };
    const stCase cases[] = {
        {"focus lost on the main menu", enWhere::Menu, nullptr, false},
        {"Escape on the main menu", enWhere::Menu, "Escape", false},
        {"focus lost during a run", enWhere::Play, nullptr, true},
        {"P during a run", enWhere::Play, "P", true},
        {"focus lost while paused", enWhere::Paused, nullptr, true},
        {"Escape while paused", enWhere::Paused, "Escape", false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.pName);
        boot();
        ASSERT_FALSE(HasFatalFailure());
        if (c.pWhere == enWhere::Menu)
            toMenuIdle();
        else
            toPlay();
        ASSERT_FALSE(HasFatalFailure());
        if (c.pWhere == enWhere::Paused) pause();

        if (c.pKey) h->queue(engine::InputEvent::keyEvent(engine::InputEventType::KeyDown, c.pKey));
        h->queue(engine::InputEvent::keyEvent(engine::InputEventType::PauseRequest, ""));
        h->frame();
        EXPECT_EQ(gm->mIsPaused(), c.pPausedAfter);
        EXPECT_EQ(h->scene().time().timeScale(), c.pPausedAfter ? 0.0f : 1.0f);
    }
}

// The start scene with stand-in "Engine" and "HUD" templates beside the game's resources, to
// follow the per-run objects through a run.
class GameManagerObjectsTest : public GameManagerTest {
protected:
    GameManagerObjectsTest() : GameManagerTest(options()) {}
    ~GameManagerObjectsTest() override {
        h.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    }

    static std::filesystem::path folder() {
        return std::filesystem::temp_directory_path() /
               ("gyrolla-gm-resources-" + std::to_string(::getpid()));
    }
    static engine::HarnessOptions options() {
        const std::filesystem::path from =
            std::filesystem::absolute(engine::Harness::defaultResources());
        const std::filesystem::path to = folder();
        std::filesystem::remove_all(to);
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "Engine.json" || name == "HUD.json") continue;
            std::filesystem::create_symlink(entry.path(), to / name);
        }
        std::ofstream(to / "Engine.json") << R"({ "name": "EngineTemplate" })";
        std::ofstream(to / "HUD.json") << R"({ "name": "HUDTemplate" })";
        engine::HarnessOptions o;
        o.resources = to;
        return o;
    }
    static engine::SceneObject* held(const auto& aHolder) {
        return aHolder ? aHolder->pObject.get() : nullptr;
    }
};

TEST_F(GameManagerObjectsTest, EngineLivesWithTheMenuAndTheHUDWithTheRun) {
    engine::SceneObject* engine1 = held(clGameRefs::pEngine);
    ASSERT_NE(engine1, nullptr) << "the engine object is made at the game manager's start";
    EXPECT_EQ(engine1->name(), "Engine");
    EXPECT_EQ(held(clGameRefs::pHUD), nullptr) << "no HUD on the main menu";

    engine::LogCapture::instance().reset();
    gm->mCreateEngine();
    EXPECT_TRUE(engine::LogCapture::instance().contains("Engine is not Null"));
    EXPECT_EQ(held(clGameRefs::pEngine), engine1) << "a second engine is refused";

    toPlay();
    ASSERT_NE(held(clGameRefs::pHUD), nullptr);
    EXPECT_EQ(held(clGameRefs::pHUD)->name(), "HUD");
    gm->mEventPlayerGameOver();
    h->frame();
    gm->mEventGameOverBtMainMenu();
    ASSERT_GT(framesUntil([this] { return gm->mResetGame() == enResetGame::DestroyObjs; }), 0);
    h->frame(); // DestroyObjs: both holders emptied, the objects go at the frame's end
    EXPECT_FALSE(clGameRefs::pHUD);
    EXPECT_EQ(h->scene().find("HUD"), nullptr);
    h->frame(); // the target: a new engine for the next main menu
    engine::SceneObject* engine2 = held(clGameRefs::pEngine);
    ASSERT_NE(engine2, nullptr);
    std::vector<engine::SceneObject*> roots;
    h->scene().roots(roots);
    int engines = 0;
    for (engine::SceneObject* r : roots) engines += r->name() == "Engine";
    EXPECT_EQ(engines, 1) << "the old engine is gone, the new one alone remains";
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

} // namespace
