/*
 * Steps one run of the game through a small state machine. onStart chooses Initiate, the first
 * unpaused frame creates the player and the dispenser and moves to Idle, and the run waits there
 * until mEnabled switches to Tutorial or Process. A hit sets GameOver, which a later onFrame
 * reports to the game manager before the state drops to Null. Both created objects are held
 * through Refs that are checked before use, so calls that arrive before they exist do nothing.
 */
#include "conductor/clEngine.h"

#include <nlohmann/json.hpp>

#include "conductor/clGameManager.h"
#include "core/clGameData.h"
#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Templates.h"
#include "playfield/clDispenser.h"
#include "playfield/clPlayer.h"
#include "presentation/clMainCamera.h"
#include "screens/clSubTutorial.h"

// The state summary names each state as the code does.
// clang-format off
NLOHMANN_JSON_SERIALIZE_ENUM(clEngine::enPrgCtrl, {{clEngine::enPrgCtrl::Null, "Null"},
    {clEngine::enPrgCtrl::Initiate, "Initiate"}, {clEngine::enPrgCtrl::Tutorial, "Tutorial"},
    {clEngine::enPrgCtrl::Idle, "Idle"}, {clEngine::enPrgCtrl::Start, "Start"},
    {clEngine::enPrgCtrl::Process, "Process"}, {clEngine::enPrgCtrl::GameOver, "GameOver"}})
NLOHMANN_JSON_SERIALIZE_ENUM(clEngine::enTutorialCtrl, {{clEngine::enTutorialCtrl::Null, "Null"},
    {clEngine::enTutorialCtrl::Start, "Start"}, {clEngine::enTutorialCtrl::TouchDown, "TouchDown"},
    {clEngine::enTutorialCtrl::Idle, "Idle"}, {clEngine::enTutorialCtrl::TouchUp, "TouchUp"},
    {clEngine::enTutorialCtrl::Done, "Done"}})
// clang-format on

void clEngine::onCreate() {
    // The lambda keeps a pointer to this component, so the entry must not outlive it; onDestroy
    // removes it under the same name.
    engine::StateSummary::instance().add("clEngine", [this](nlohmann::json& j) {
        j["pEnabled"] = pEnabled;
        j["pPrgCtrl"] = pPrgCtrl;
        j["pTime"] = pTime;
        j["pTutorial"] = {{"pCtrl", pTutorial.pCtrl},
                          {"pNext", pTutorial.pNext},
                          {"pTime", pTutorial.pTime},
                          {"pTouchCount", pTutorial.pTouchCount},
                          {"pPlayerControl", pTutorial.pPlayerControl},
                          {"pShowButton", pTutorial.pShowButton}};
        j["hasPlayer"] = static_cast<bool>(pPlayer.pObject);
        j["hasDispenser"] = static_cast<bool>(pDispenser);
    });
}

void clEngine::onDestroy() {
    engine::StateSummary::instance().remove("clEngine");
}

void clEngine::onStart() {
    pPrgCtrl = enPrgCtrl::Initiate;
    pEnabled = true;
}

void clEngine::onFrame() {
    // A pause holds back every step, including a game over not yet reported, and the tutorial's
    // clock stands still with it.
    if (!pEnabled || clGameData::pPaused) return;
    switch (pPrgCtrl) {
    case enPrgCtrl::Initiate:
        mInitiate();
        break;
    case enPrgCtrl::Tutorial:
        mTutorial();
        break;
    case enPrgCtrl::GameOver:
        if (clGameManager* gm = clGameRefs::pGameManager.get()) gm->mEventPlayerGameOver();
        // Leaving GameOver here makes the event go out once and not every frame. It is set after
        // the call, so a state that the call itself put in pPrgCtrl would be overwritten.
        pPrgCtrl = enPrgCtrl::Null;
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Idle:
    case enPrgCtrl::Start:
    case enPrgCtrl::Process:
        break; // the ball and the dispenser run by themselves
    }
}

void clEngine::mInitiate() {
    mCreatePlayer();
    mCreateDispenser();
    // Idle follows even when a template could not be built; the null checks in the other methods
    // then skip the part that is absent.
    pPrgCtrl = enPrgCtrl::Idle;
    pEnabled = true;
}

void clEngine::mCreatePlayer() {
    const std::string path =
        std::string(clGameDefs::cPREFAB_GAME_PLAYERS_PATH) + clGameDefs::cPREFAB_PLAYER_NAME;
    engine::Ref<engine::SceneObject> o =
        scene().templates().instantiate(scene(), path, &transform());
    if (!o) return;
    o->setName(clGameDefs::cPREFAB_PLAYER_NAME);
    pPlayer.pObject = o;
    // The object and its script are kept apart: a template without a clPlayer leaves pScript null
    // while pObject is set.
    pPlayer.pScript = engine::Ref<clPlayer>(o->getComponent<clPlayer>());
}

void clEngine::mCreateDispenser() {
    engine::Ref<engine::SceneObject> o =
        scene().templates().instantiate(scene(), clGameDefs::cPREFAB_DISPENSER_NAME, &transform());
    if (!o) return;
    o->setName(clGameDefs::cPREFAB_DISPENSER_NAME);
    pDispenser = engine::Ref<clDispenser>(o->getComponent<clDispenser>());
}

// The state is set before the dispenser and the player are enabled, so anything they call back
// already sees the run as started. The tutorial begins in Idle with TouchDown next, so the ball
// rolls for a second before the first scripted stop is prepared.
void clEngine::mEnabled() {
    if (clGameData::pGame.pMode == clGameData::enGameMode::Tutorial) {
        pTutorial.pCtrl = enTutorialCtrl::Idle;
        pTutorial.pNext = enTutorialCtrl::TouchDown;
        pPrgCtrl = enPrgCtrl::Tutorial;
    } else {
        pPrgCtrl = enPrgCtrl::Process;
    }
    if (clDispenser* d = pDispenser.get()) d->mEnabled();
    if (clPlayer* p = pPlayer.pScript.get()) p->mEnabled();
}

// Asks for the screen grab and switches off items and hazards at once, but leaves telling the game
// manager to onFrame. The caller, in the middle of handling the hit, therefore does not run the
// game-over sequence inside its own call.
void clEngine::mEventPlayerGameOver() {
    if (clGameRefs::pMainCamera && clGameRefs::pMainCamera->pScript)
        clGameRefs::pMainCamera->pScript->mRequestGrabScreen();
    if (clDispenser* d = pDispenser.get()) {
        d->pItems.pEnabled = false;
        d->pHazards.pEnabled = false;
    }
    pPrgCtrl = enPrgCtrl::GameOver;
    pTime = 0;
}

void clEngine::mEventItemDeactivate(std::int32_t aIdx) {
    if (clDispenser* d = pDispenser.get()) d->mItemDeactivate(aIdx);
}

void clEngine::mChangePlayerMaterial() {
    if (clPlayer* p = pPlayer.pScript.get()) p->mAssignMaterials();
}

void clEngine::mChangePlayerMaterialNext() {
    if (clPlayer* p = pPlayer.pScript.get()) p->mAssignMaterialsNext();
}

// Null until the first unpaused frame has created the player, so callers have to check it; the
// same goes for mDispenser.
clPlayer* clEngine::mPlayer() const {
    return pPlayer.pScript.get();
}
clDispenser* clEngine::mDispenser() const {
    return pDispenser.get();
}

// The scripted tutorial: a 2 s cycle of 1.25 s moving and 0.75 s stopped. It keeps running after
// the player presses OK only until the run's mode turns Normal; from then on the ball is the
// player's alone (a scripted stop in the middle of a real run would feel like a bug).
void clEngine::mTutorial() {
    if (clGameData::pGame.pMode != clGameData::enGameMode::Tutorial) {
        pPrgCtrl = enPrgCtrl::Process;
        return;
    }
    // Counts from the last change of step, since each change sets it back to 0.
    pTutorial.pTime += scene().time().deltaTime();
    clPlayer* player = pPlayer.pScript.get();
    switch (pTutorial.pCtrl) {
    case enTutorialCtrl::TouchDown:
        if (clSubTutorial* screen = clSubTutorial::mGetInstance()) screen->mPlayerStops();
        pTutorial.pTime = 0;
        // Only announces the stop: the ball's own mTouchDown waits for the 0.25 s mark in Idle,
        // and this flag makes sure it is sent once.
        pTutorial.pPlayerControl = true;
        pTutorial.pTouchCount += 1;
        pTutorial.pCtrl = enTutorialCtrl::Idle;
        pTutorial.pNext = enTutorialCtrl::TouchUp;
        break;
    case enTutorialCtrl::Idle:
        // With the wait of 1 s after TouchUp, these 0.25 s make the 1.25 s of moving; the rest of
        // this wait, from 0.25 to 1 s, is the 0.75 s stop.
        if (pTutorial.pTime >= 0.25f && pTutorial.pPlayerControl) {
            if (pTutorial.pNext == enTutorialCtrl::TouchUp && player) player->mTouchDown();
            pTutorial.pPlayerControl = false;
        }
        if (pTutorial.pTime >= 1.0f) {
            pTutorial.pCtrl = pTutorial.pNext;
            // Only a placeholder: the TouchDown or TouchUp step that runs on the next frame sets
            // the real successor.
            pTutorial.pNext = enTutorialCtrl::Idle;
            pTutorial.pTime = 0;
        }
        break;
    case enTutorialCtrl::TouchUp: {
        clSubTutorial* screen = clSubTutorial::mGetInstance();
        if (screen) screen->mPlayerMoves();
        if (player) player->mTouchUp();
        // The button is offered once, at the end of the first full stop, because pTouchCount rises
        // only in TouchDown. The flag is set even with no screen present, and the tutorial screen
        // can read it through mTutorialState.
        if (!pTutorial.pShowButton && pTutorial.pTouchCount > 0) {
            pTutorial.pShowButton = true;
            if (screen) screen->mShowButton();
        }
        pTutorial.pTime = 0;
        pTutorial.pCtrl = enTutorialCtrl::Idle;
        pTutorial.pNext = enTutorialCtrl::TouchDown;
        break;
    }
    case enTutorialCtrl::Null:
    case enTutorialCtrl::Start:
    case enTutorialCtrl::Done:
        break;
    }
}
