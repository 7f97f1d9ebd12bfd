#pragma once
// The game flow once loading is over: the main menu and its fade-in, the start of a run (normal or
// tutorial), the scoring events of a run, game over with an optional interstitial, the reset back
// to the main menu or the shop, and pause. It owns the per-run objects (the engine object and the
// HUD) through the registry's holders; screens, the engine and the ball call its events.
#include <cstdint>

#include "core/clNotificationCenter.h"
#include "engine/scene/Component.h"

class clGameManager : public engine::Component, public clNotifiable {
public:
    // Runs, tests and demos without a player: Play is pressed as soon as the main menu idles.
    static inline bool sAutoPlay = false;

    enum class enPrgCtrl : std::int32_t {
        Null = 0,
        Idle = 1,
        Start = 2,
        MainMenu = 3,
        Play = 4,
        Reset = 5,
        Victory = 6,
        GameOver = 7
    };
    // Enter is never entered: the fade-in hands straight over to the player's control.
    enum class enStartSeq : std::int32_t { Null = 0, FadeIn = 1, Enter = 2, PlayerControl = 3 };
    // The last three are where a reset ends.
    enum class enResetGame : std::int32_t {
        Null = 0,
        FadeOut = 1,
        ResetData = 2,
        DestroyObjs = 3,
        MainMenu = 4,
        Shop = 5,
        PlayLevel = 6
    };
    enum class enMenuCtrl : std::int32_t { Null = 0, FadeIn = 1, Idle = 2, FadeOut = 3 };

    // [SECTION] Timings and fades
    static constexpr int cFADE_DEPTH = -10;             // the loader's black layer is here too
    static constexpr float cMENU_FADE_IN_TIME = 1.0f;   // main menu appearing from black
    static constexpr float cMENU_FADE_OUT_TIME = 0.5f;  // Play pressed until the run starts
    static constexpr float cSTART_SEQ_TIME = 0.25f;     // run started until the ball is handed over
    static constexpr float cRESET_FADE_OUT_TIME = 0.5f; // to black before the run is torn down
    static constexpr float cMUSIC_FADE_FREQUENCY = 0.02f; // menu music fade-out step interval
    static constexpr float cMUSIC_FADE_AMOUNT = 0.1f;     // and volume taken off each step

    // [SECTION] Flow
    // The loader's hand-over: the main menu and its fade-in.
    void mStart();
    void mCreateEngine();
    void mCreateHUD();
    void mCreateMainMenu();
    void mCreateShop();
    void mHoldersDestroy();
    void mHoldersEnabled(bool aEnable) { (void)aEnable; }
    void mIdle() {}
    // The run's score, its recording and the achievements' progress to the leaderboard.
    void mGameCenterPostScore();
    void mPlayGame();
    void mSetPause(bool aPaused);

    // [SECTION] Events from screens, the engine and the ball
    // The calls up from the subsystems below: each tells the game manager that something the
    // game's flow answers has happened (a button, a point, a gem, a hit). Nothing else below
    // calls the conductor, but for the two read-only views marked so.
    void mEventMainMenuBtPlay();
    // The options screen has set the profile's tutorial flag before this.
    void mEventBtTutorial();
    void mEventTutorialEnd();
    void mEventPlayerPoints();
    void mEventPlayerTokens();
    void mEventPlayerItems(std::int32_t aID) { (void)aID; }
    void mEventPlayerGameOver();
    void mEventPlayerVictory();
    void mEventGameOverBtMainMenu();
    void mEventBtShop();
    void mEventGameOverBtPlayAgain();
    void mEventPauseBtContinue();
    void mEventPauseBtMainMenu();
    // The ad manager: its interstitial was closed or failed to open.
    void mShowGameResults();
    // The shop may have changed the selected ball.
    void mChangePlayer();
    void NTF_PAUSE(const clNotification& aNotification);

    // [SECTION] Read-only views (state summary, tests)
    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    enStartSeq mStartSeq() const { return pStartSeq; }
    enResetGame mResetGame() const { return pResetGame; }
    enResetGame mResetTarget() const { return pResetTarget; }
    // Read by the main menu: its burst waits for the fade-in.
    enMenuCtrl mMainMenuCtrl() const { return pMainMenu; }
    bool mIsPaused() const { return pPaused; }
    bool mIsTutorial() const { return pTutorial; }
    float mTime() const { return pTime; }

    // [SECTION] Hooks
    bool mNotify(const clNotification& aNotification) override {
        return mDispatch(*this, aNotification, cHandlers);
    }
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    static constexpr tNotificationHandler<clGameManager> cHandlers[] = {
        {"NTF_PAUSE", &clGameManager::NTF_PAUSE},
    };

    // [SECTION] Steps by state
    void mMainMenu();
    void mStartSequence();
    void mGameReset();
    void mGameOver();
    void mVictory();
    void mRequestGameOverMenu();
    void mResetWith(enResetGame aTarget);
    // Timers and sub-states back to rest before a reset target builds the next screen.
    void mClearFlow();
    // A window pause request (focus lost, Escape, P) becomes "NTF_PAUSE" during a run.
    void mPollWindowPause();
    bool mRunInPlay() const;

    // [SECTION] Calls into parts not yet in the build (see the .cpp for where each connects)
    void mRequestMenu(std::int32_t aIndex);
    void mRequestClearMenu();
    void mRequestDisableMenuCamera();
    void mMenuInitialize();
    std::int32_t mMenuActiveIndex() const;
    void mMissionPrepareNewRun();
    void mMissionEvent(std::int32_t aEvent, std::int32_t aCount);
    void mMissionEvaluate();
    void mAdEvaluate();
    bool mAdInterstitialDue() const;
    void mAdShowInterstitial();
    void mPopupDismiss(std::int32_t aID);
    void mEngineEnable();
    void mEnginePlayerMaterials();
    void mHUDUpdateValues();
    void mHUDOut();
    void mAssetReset();
    void mPlayfieldReset();

    bool pEnabled = false;                        // the frame step runs only while set
    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;         // flow state
    enStartSeq pStartSeq = enStartSeq::Null;      // start of a run
    enResetGame pResetGame = enResetGame::Null;   // reset after a run
    enResetGame pResetTarget = enResetGame::Null; // where the reset ends
    enMenuCtrl pMainMenu = enMenuCtrl::Null;      // main menu
    std::int32_t pPopUpInterID = 0;               // popup to dismiss before game over; 0 none
    float pDelayCounter = 0;                      // cleared at game over, read by nobody
    float pDeltaTime = 0;                         // frame time of the current step
    bool pPaused = false;                         // the game is paused
    bool pTutorial = false;                       // the current run is the tutorial
    float pTime = 0;                              // seconds in the current timed sub-state
};
