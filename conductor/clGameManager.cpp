#include "conductor/clGameManager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "conductor/clEngine.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Templates.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "missions/clMissionSystem.h"
#include "playfield/clAssetManager.h"
#include "playfield/clPlayer.h"
#include "playfield/clPlayfield.h"
#include "presentation/clHUD.h"
#include "presentation/clMainCamera.h"
#include "presentation/clScreenFader.h"
#include "profile/clProfileManager.h"
#include "services/clAdManager.h"
#include "services/clGameCenter.h"
#include "sound/clSoundManager.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clGameManager::enPrgCtrl, {{clGameManager::enPrgCtrl::Null, "Null"},
    {clGameManager::enPrgCtrl::Idle, "Idle"}, {clGameManager::enPrgCtrl::Start, "Start"},
    {clGameManager::enPrgCtrl::MainMenu, "MainMenu"}, {clGameManager::enPrgCtrl::Play, "Play"},
    {clGameManager::enPrgCtrl::Reset, "Reset"}, {clGameManager::enPrgCtrl::Victory, "Victory"},
    {clGameManager::enPrgCtrl::GameOver, "GameOver"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clGameManager::enStartSeq, {{clGameManager::enStartSeq::Null, "Null"},
    {clGameManager::enStartSeq::FadeIn, "FadeIn"}, {clGameManager::enStartSeq::Enter, "Enter"},
    {clGameManager::enStartSeq::PlayerControl, "PlayerControl"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clGameManager::enResetGame, {
    {clGameManager::enResetGame::Null, "Null"}, {clGameManager::enResetGame::FadeOut, "FadeOut"},
    {clGameManager::enResetGame::ResetData, "ResetData"},
    {clGameManager::enResetGame::DestroyObjs, "DestroyObjs"},
    {clGameManager::enResetGame::MainMenu, "MainMenu"}, {clGameManager::enResetGame::Shop, "Shop"},
    {clGameManager::enResetGame::PlayLevel, "PlayLevel"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clGameManager::enMenuCtrl, {{clGameManager::enMenuCtrl::Null, "Null"},
    {clGameManager::enMenuCtrl::FadeIn, "FadeIn"}, {clGameManager::enMenuCtrl::Idle, "Idle"},
    {clGameManager::enMenuCtrl::FadeOut, "FadeOut"}})
// clang-format on

// [SECTION] Tables and helpers
// [SECTION] Hooks
// [SECTION] Per-run and menu objects
// [SECTION] Main menu and start of a run
// [SECTION] Game over
// [SECTION] Reset
// [SECTION] Pause
// [SECTION] Events
// [SECTION] Calls into parts not yet in the build
// [SECTION] Names

// [SECTION] Tables and helpers

namespace {

const engine::Color cBLACK(0, 0, 0, 1);
constexpr const char* cPREFAB_ENGINE_PATH = "Engine";
constexpr const char* cPREFAB_HUD_PATH = "HUD";
constexpr const char* cMENU_MANAGER_OBJECT = "MenuManager";

// The menu manager's screen indices.
constexpr std::int32_t cSUB_IDX_MAIN_MENU = 0;
constexpr std::int32_t cSUB_IDX_GAME_OVER = 2;
constexpr std::int32_t cSUB_IDX_TUTORIAL = 3;
constexpr std::int32_t cSUB_IDX_PAUSE = 4;
constexpr std::int32_t cSUB_IDX_SHOP = 5;

constexpr std::int32_t cMISSION_EVENT_GOT_CURRENCY = clMissionDefs::MISSION_EVENT_GOT_CURRENCY;
constexpr std::int32_t cMISSION_EVENT_SCORE = clMissionDefs::MISSION_EVENT_SCORE;
constexpr std::int32_t cMISSION_EVENT_PLAY_GAME = clMissionDefs::MISSION_EVENT_PLAY_GAME;

// A holder counts only while its object lives: a destroyed object leaves the place free.
template <class T>
bool mHolds(const std::unique_ptr<clGenericHolder<T>>& aHolder) {
    return aHolder && aHolder->pObject;
}

template <class T>
void mDestroyHeld(engine::Scene& aScene, std::unique_ptr<clGenericHolder<T>>& aHolder) {
    if (!aHolder) return;
    if (engine::SceneObject* o = aHolder->pObject.get()) aScene.destroy(*o);
    aHolder.reset();
}

} // namespace

// [SECTION] Hooks

void clGameManager::onCreate() {
    clNotificationCenter::AddObserver(*this, "NTF_PAUSE");
    engine::StateSummary::instance().add("clGameManager", [this](nlohmann::json& j) {
        j["pPrgCtrl"] = pPrgCtrl;
        j["pStartSeq"] = pStartSeq;
        j["pResetGame"] = pResetGame;
        j["pResetTarget"] = pResetTarget;
        j["pMainMenu"] = pMainMenu;
        j["pTime"] = pTime;
        j["pPaused"] = pPaused;
        j["pTutorial"] = pTutorial;
        j["pEnabled"] = pEnabled;
        j["pPopUpInterID"] = pPopUpInterID;
    });
}

void clGameManager::onStart() {
    clGameRefs::pGameManager = engine::Ref<clGameManager>(this);
    clGameData::mReset();
    mCreateEngine();
    pEnabled = true;
    pPrgCtrl = enPrgCtrl::Null;
}

void clGameManager::onDestroy() {
    engine::StateSummary::instance().remove("clGameManager");
}

void clGameManager::onFrame() {
    if (!pEnabled) return;
    // Before the pause test: a key must be able to end a pause as well as begin one.
    mPollWindowPause();
    if (clGameData::pPaused) return;
    pDeltaTime = scene().time().deltaTime();
    switch (pPrgCtrl) {
    case enPrgCtrl::Start:
        mStartSequence();
        break;
    case enPrgCtrl::MainMenu:
        mMainMenu();
        break;
    case enPrgCtrl::Reset:
        mGameReset();
        break;
    case enPrgCtrl::Victory:
        mVictory();
        break;
    case enPrgCtrl::GameOver:
        mGameOver();
        break;
    case enPrgCtrl::Play:
        // An unattended run takes the tutorial's OK button as soon as it is offered.
        if (sAutoPlay && pTutorial && clGameRefs::pEngine && clGameRefs::pEngine->pScript &&
            clGameRefs::pEngine->pScript->mTutorialState().pShowButton)
            mEventTutorialEnd();
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Idle:
        // These wait for events.
        break;
    }
}

void clGameManager::mStart() {
    mCreateMainMenu();
    pMainMenu = enMenuCtrl::FadeIn;
    pPrgCtrl = enPrgCtrl::MainMenu;
}

// [SECTION] Per-run and menu objects

void clGameManager::mCreateEngine() {
    if (mHolds(clGameRefs::pEngine)) {
        engine::log("Engine is not Null");
        return;
    }
    engine::Templates& templates = scene().templates();
    if (!templates.exists(cPREFAB_ENGINE_PATH)) {
        engine::log("clGameManager: Engine is not part of this build yet");
        return;
    }
    engine::Ref<engine::SceneObject> o = templates.instantiate(scene(), cPREFAB_ENGINE_PATH);
    if (!o) return; // the template's own error lines say why
    o->setName(clGameDefs::cPREFAB_ENGINE_NAME);
    clGameRefs::pEngine = std::make_unique<clGenericHolder<clEngine>>();
    clGameRefs::pEngine->mAssign(*o);
}

void clGameManager::mCreateHUD() {
    if (mHolds(clGameRefs::pHUD)) return;
    engine::Templates& templates = scene().templates();
    if (!templates.exists(cPREFAB_HUD_PATH)) {
        engine::log("clGameManager: HUD is not part of this build yet");
        return;
    }
    engine::Ref<engine::SceneObject> o = templates.instantiate(scene(), cPREFAB_HUD_PATH);
    if (!o) return;
    o->setName(clGameDefs::cPREFAB_HUD_NAME);
    clGameRefs::pHUD = std::make_unique<clGenericHolder<clHUD>>();
    clGameRefs::pHUD->mAssign(*o);
}

void clGameManager::mCreateMainMenu() {
    if (mHolds(clGameRefs::pMenuManager)) {
        mRequestMenu(cSUB_IDX_MAIN_MENU);
        return;
    }
    engine::SceneObject* o = scene().find(cMENU_MANAGER_OBJECT);
    if (!o) {
        engine::logError("clGameManager::mCreateMainMenu: no scene object named MenuManager");
        return;
    }
    clGameRefs::pMenuManager = std::make_unique<clGenericHolder<clMenuManager>>();
    clGameRefs::pMenuManager->mAssign(*o);
    mMenuInitialize();
}

void clGameManager::mCreateShop() {
    // A game built without the shop's screen would come back to no screen at all.
    clMenuManager* menu = clMenuManager::GetInstance();
    if (menu && !menu->HasScreen(cSUB_IDX_SHOP)) {
        mCreateMainMenu();
        return;
    }
    mRequestMenu(cSUB_IDX_SHOP);
}

void clGameManager::mHoldersDestroy() {
    mDestroyHeld(scene(), clGameRefs::pHUD);
    mDestroyHeld(scene(), clGameRefs::pEngine);
}

// [SECTION] Main menu and start of a run

void clGameManager::mMainMenu() {
    switch (pMainMenu) {
    case enMenuCtrl::FadeIn:
        if (clScreenFader::mFade(cFADE_DEPTH, cBLACK, 1, 0, cMENU_FADE_IN_TIME, true)) return;
        pTime = 0;
        pMainMenu = enMenuCtrl::Idle;
        break;
    case enMenuCtrl::FadeOut:
        // The camera glides to the game view meanwhile.
        pTime += pDeltaTime;
        if (pTime <= cMENU_FADE_OUT_TIME) return;
        if (clSoundManager* sound = clGameRefs::pSoundManager.get())
            sound->mSetFadeOut(0, cMUSIC_FADE_FREQUENCY, cMUSIC_FADE_AMOUNT);
        pTime = 0;
        pMainMenu = enMenuCtrl::Null;
        mPlayGame();
        break;
    case enMenuCtrl::Null:
    case enMenuCtrl::Idle:
        // The main menu screen waits for the player; a test or a demo run presses Play itself.
        if (sAutoPlay) mEventMainMenuBtPlay();
        break;
    }
}

void clGameManager::mPlayGame() {
    clGameData::mReset();
    clGameData::pGame.pMode =
        pTutorial ? clGameData::enGameMode::Tutorial : clGameData::enGameMode::Normal;
    clGameData::pGame.pRunning = true;
    clGameData::pGame.pTransit = true;
    if (pTutorial) mRequestMenu(cSUB_IDX_TUTORIAL);
    mCreateHUD();
    mMissionPrepareNewRun();
    mMissionEvent(cMISSION_EVENT_PLAY_GAME, 1);
    pPrgCtrl = enPrgCtrl::Start;
    pStartSeq = enStartSeq::FadeIn;
}

void clGameManager::mStartSequence() {
    switch (pStartSeq) {
    case enStartSeq::FadeIn:
        pTime += pDeltaTime;
        if (pTime >= cSTART_SEQ_TIME) pStartSeq = enStartSeq::PlayerControl;
        break;
    case enStartSeq::PlayerControl:
        mEngineEnable();
        pPrgCtrl = enPrgCtrl::Play;
        pStartSeq = enStartSeq::Null;
        break;
    case enStartSeq::Null:
    case enStartSeq::Enter:
        break;
    }
}

// [SECTION] Game over

void clGameManager::mEventPlayerGameOver() {
    mAdEvaluate();
    mMissionEvent(cMISSION_EVENT_SCORE, clGameData::pProperties.pScore);
    mMissionEvaluate();
    clGameData::pGame.pRunning = false;
    mHUDOut();
    pPopUpInterID = 0;
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        profile->mSetScore(clGameData::pProperties.pScore);
        profile->mSaveData();
    }
    mGameCenterPostScore();
    pDelayCounter = 0;
    pPrgCtrl = enPrgCtrl::GameOver;
}

void clGameManager::mGameOver() {
    if (!mAdInterstitialDue()) {
        mRequestGameOverMenu();
        return;
    }
    // The game-over screen follows through mShowGameResults once the ad is done with.
    mAdShowInterstitial();
    pPrgCtrl = enPrgCtrl::Idle;
}

void clGameManager::mShowGameResults() {
    if (pPrgCtrl != enPrgCtrl::Idle || clGameData::pGame.pRunning) return;
    if (mMenuActiveIndex() == cSUB_IDX_GAME_OVER) return;
    mRequestGameOverMenu();
}

void clGameManager::mRequestGameOverMenu() {
    if (pPopUpInterID > 0) {
        mPopupDismiss(pPopUpInterID);
        pPopUpInterID = 0;
    }
    mRequestMenu(cSUB_IDX_GAME_OVER);
    pPrgCtrl = enPrgCtrl::Null;
}

void clGameManager::mEventPlayerVictory() {
    clGameData::pGame.pRunning = false;
    mHUDOut();
    if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
        profile->mSetScore(clGameData::pProperties.pScore);
        profile->mSaveData();
    }
    pDelayCounter = 0;
    pPrgCtrl = enPrgCtrl::Victory;
}

void clGameManager::mVictory() {
    // The victory shares the game-over screen.
    mRequestMenu(cSUB_IDX_GAME_OVER);
    pPrgCtrl = enPrgCtrl::Null;
}

// [SECTION] Reset

void clGameManager::mResetWith(enResetGame aTarget) {
    pPrgCtrl = enPrgCtrl::Reset;
    pResetGame = enResetGame::FadeOut;
    pResetTarget = aTarget;
}

void clGameManager::mClearFlow() {
    pDelayCounter = 0;
    pTime = 0;
    pStartSeq = enStartSeq::Null;
    pResetGame = enResetGame::Null;
    pMainMenu = enMenuCtrl::Null;
    pPrgCtrl = enPrgCtrl::Null;
}

void clGameManager::mGameReset() {
    switch (pResetGame) {
    case enResetGame::FadeOut:
        // Not killed: the black stays until the main menu's fade-in takes it away.
        if (clScreenFader::mFade(cFADE_DEPTH, cBLACK, 0, 1, cRESET_FADE_OUT_TIME, false)) return;
        pResetGame = enResetGame::ResetData;
        break;
    case enResetGame::ResetData:
        clGameData::mReset();
        if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
            clGameRefs::pMainCamera->pScript->mReset();
        mAssetReset();
        if (clSoundManager* sound = clGameRefs::pSoundManager.get()) sound->mReset(false, true);
        mPlayfieldReset();
        pResetGame = enResetGame::DestroyObjs;
        break;
    case enResetGame::DestroyObjs:
        // The objects go at the end of this frame, and their memory with them.
        mHoldersDestroy();
        pResetGame = pResetTarget;
        break;
    case enResetGame::MainMenu:
        mClearFlow();
        mCreateMainMenu();
        mCreateEngine();
        pMainMenu = enMenuCtrl::FadeIn;
        pPrgCtrl = enPrgCtrl::MainMenu;
        break;
    case enResetGame::Shop:
        // The shop comes with the main menu's fade-in.
        mClearFlow();
        mCreateShop();
        mCreateEngine();
        pMainMenu = enMenuCtrl::FadeIn;
        pPrgCtrl = enPrgCtrl::MainMenu;
        break;
    case enResetGame::PlayLevel:
        mClearFlow();
        mCreateEngine();
        mPlayGame();
        break;
    case enResetGame::Null:
        break;
    }
}

void clGameManager::mEventGameOverBtMainMenu() {
    mResetWith(enResetGame::MainMenu);
}

void clGameManager::mEventBtShop() {
    mResetWith(enResetGame::Shop);
}

void clGameManager::mEventGameOverBtPlayAgain() {
    mResetWith(enResetGame::PlayLevel);
}

// [SECTION] Pause

void clGameManager::mSetPause(bool aPaused) {
    pPaused = aPaused;
    clGameData::pPaused = aPaused;
    scene().time().setTimeScale(aPaused ? 0.0f : 1.0f);
    if (clSoundManager* sound = clGameRefs::pSoundManager.get()) sound->mPause(aPaused);
    if (aPaused) {
        mRequestMenu(cSUB_IDX_PAUSE);
    } else {
        mRequestDisableMenuCamera();
        mRequestClearMenu();
    }
}

void clGameManager::NTF_PAUSE(const clNotification& aNotification) {
    (void)aNotification;
    mSetPause(!pPaused);
}

bool clGameManager::mRunInPlay() const {
    return clGameData::pGame.pRunning &&
           (pPrgCtrl == enPrgCtrl::Start || pPrgCtrl == enPrgCtrl::Play);
}

void clGameManager::mPollWindowPause() {
    const engine::Input& input = scene().input();
    if (!input.pauseRequested()) return;
    if (pPaused) {
        // Losing focus again while paused must not resume the game: only the keys toggle back.
        if (input.keyDown("Escape") || input.keyDown("P") || input.keyDown("PadStart"))
            clNotificationCenter::PostNotification(this, "NTF_PAUSE");
        return;
    }
    // On the menus there is nothing to pause.
    if (mRunInPlay()) clNotificationCenter::PostNotification(this, "NTF_PAUSE");
}

void clGameManager::mEventPauseBtContinue() {
    mSetPause(false);
}

// Leaving a run from the pause screen ends it as a hit would: the score is recorded and the
// results screen follows, whose buttons lead back to the menu. Straight to the main menu only
// when no ball is in play to end.
void clGameManager::mEventPauseBtMainMenu() {
    mSetPause(false);
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
    clPlayer* player = clGameRefs::pEngine && clGameRefs::pEngine->pScript
                           ? clGameRefs::pEngine->pScript->mPlayer()
                           : nullptr;
    if (player && mRunInPlay()) {
        player->mQuitRun();
        return;
    }
    clGameData::pGame.pActive = false;
    mResetWith(enResetGame::MainMenu);
}

// [SECTION] Events

void clGameManager::mEventMainMenuBtPlay() {
    mRequestClearMenu();
    clProfileManager* profile = clGameRefs::pProfileManager.get();
    pTutorial = profile && profile->mGetTutorial();
    if (pTutorial) {
        // Cleared on disk at once: quitting during the tutorial must not show it again.
        profile->mSetTutorial(false);
        profile->mSaveData();
    } else {
        clGameData::pGame.pTransit = true;
    }
    if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
        clGameRefs::pMainCamera->pScript->mSetCtrlToMove();
    pMainMenu = enMenuCtrl::FadeOut;
}

void clGameManager::mEventBtTutorial() {
    mEventMainMenuBtPlay();
}

void clGameManager::mEventTutorialEnd() {
    mRequestClearMenu();
    clGameData::pGame.pMode = clGameData::enGameMode::Normal;
    pTutorial = false;
}

void clGameManager::mEventPlayerPoints() {
    if (pTutorial) return;
    if (clSoundManager* sound = clGameRefs::pSoundManager.get())
        sound->mPlaySound(clGameDefs::cSOUND_POINT);
    ++clGameData::pProperties.pScore;
    mHUDUpdateValues();
}

void clGameManager::mEventPlayerTokens() {
    mMissionEvent(cMISSION_EVENT_GOT_CURRENCY, 1);
    ++clGameData::pProperties.pTokens;
}

void clGameManager::mChangePlayer() {
    if (mHolds(clGameRefs::pEngine)) mEnginePlayerMaterials();
}

// [SECTION] Calls into other parts
// Each body does what it can without its part; the comment names the call that goes in when the
// part lands.

namespace {
clMenuManager* mMenuManager() {
    return clGameRefs::pMenuManager ? clGameRefs::pMenuManager->pScript.get() : nullptr;
}
} // namespace

void clGameManager::mRequestMenu(std::int32_t aIndex) {
    if (clMenuManager* menu = mMenuManager()) menu->RequestMenuIndex(aIndex);
}

void clGameManager::mRequestClearMenu() {
    if (clMenuManager* menu = mMenuManager()) menu->RequestClearMenu();
}

void clGameManager::mRequestDisableMenuCamera() {
    if (clMenuManager* menu = mMenuManager()) menu->RequestDisableMenuCamera();
}

void clGameManager::mMenuInitialize() {
    if (clMenuManager* menu = mMenuManager()) menu->Initialize();
}

std::int32_t clGameManager::mMenuActiveIndex() const {
    clMenuManager* menu = mMenuManager();
    return menu ? menu->activeSubMenuIndex : clMenuManager::SUB_IDX_NONE;
}

void clGameManager::mGameCenterPostScore() {
    if (pTutorial) return; // the tutorial's run is no score
    clGameCenterWrapper::pInstance().mReportScore(clGameData::pProperties.pScore, "");
}

void clGameManager::mMissionPrepareNewRun() {
    clMissionSystem::PrepareMissionSlotForNewRun();
}

void clGameManager::mMissionEvent(std::int32_t aEvent, std::int32_t aCount) {
    clMissionSystem::NotifyMissionEvent(aEvent, aCount, nullptr);
}

void clGameManager::mMissionEvaluate() {
    clMissionSystem::EvaluateMissionSlotsCompletion();
}

void clGameManager::mAdEvaluate() {
    if (clAdManager* ads = clGameRefs::pAdManager.get()) ads->mAvaliate();
}

bool clGameManager::mAdInterstitialDue() const {
    // Without the ad manager no interstitial is ever due.
    const clAdManager* ads = clGameRefs::pAdManager.get();
    return ads && ads->mRequest().pInterstitial && ads->mIsInterstitialLoaded();
}

void clGameManager::mAdShowInterstitial() {
    if (clAdManager* ads = clGameRefs::pAdManager.get()) ads->mShowInterstitial();
}

void clGameManager::mPopupDismiss(std::int32_t aID) {
    clMenuManager* menu = mMenuManager();
    if (clPopupManager* popups = menu ? menu->pPopupManager.get() : nullptr)
        popups->RequestDismissPopUp(aID);
}

void clGameManager::mEngineEnable() {
    // Starts the dispenser and the ball.
    if (clGameRefs::pEngine && clGameRefs::pEngine->pScript)
        clGameRefs::pEngine->pScript->mEnabled();
}

void clGameManager::mEnginePlayerMaterials() {
    if (clGameRefs::pEngine && clGameRefs::pEngine->pScript)
        clGameRefs::pEngine->pScript->mChangePlayerMaterial();
}

void clGameManager::mHUDUpdateValues() {
    if (clGameRefs::pHUD && clGameRefs::pHUD->pScript) clGameRefs::pHUD->pScript->mUpdateValues();
}

void clGameManager::mHUDOut() {
    if (clGameRefs::pHUD && clGameRefs::pHUD->pScript) clGameRefs::pHUD->pScript->mHide();
}

void clGameManager::mAssetReset() {
    if (clAssetManager* pools = clGameRefs::pAssetManager.get()) pools->mReset();
}

void clGameManager::mPlayfieldReset() {
    // Clears the particle folder of the effects left from the run.
    if (clPlayfield* playfield = clGameRefs::pPlayfield.get()) playfield->mReset();
}

// [SECTION] Names
